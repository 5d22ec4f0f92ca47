#pragma once
// Views that draw rather than write: pictures, lines, shapes and gradients.

#include "platform/report/model/PictureData.h"
#include "platform/report/model/Views.h"

namespace rpt {

// A picture: Picture.PropData holds the image (see PictureData.h), or
// FileLink names a file or an expression giving one.
class PictureView : public View {
    Q_OBJECT
    Q_PROPERTY(rpt::PictureGroup* Picture READ picture)
    Q_PROPERTY(bool Center READ center WRITE setCenter)
    Q_PROPERTY(bool Stretched READ stretched WRITE setStretched)
    Q_PROPERTY(bool KeepAspectRatio READ keepAspectRatio WRITE setKeepAspectRatio)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(QString FileLink READ fileLink WRITE setFileLink)
public:
    using View::View;
    PictureGroup* picture() const { return group<PictureGroup>("Picture."); }
    // Scripts load a file into the view itself as well as into its Picture.
    Q_INVOKABLE void LoadFromFile(const QString& fileName) { picture()->LoadFromFile(fileName); }
    // The image bytes; empty when the file holds none. Throws rpt::Error for
    // a damaged blob, naming the element and the attribute.
    PictureData pictureData() const;
    void setPictureData(const PictureData& data);
    bool center() const { return attrBool("Center", false); }
    void setCenter(bool v) { setAttrBool("Center", v); }
    bool stretched() const { return attrBool("Stretched", true); }
    void setStretched(bool v) { setAttrBool("Stretched", v); }
    bool keepAspectRatio() const { return attrBool("KeepAspectRatio", true); }
    void setKeepAspectRatio(bool v) { setAttrBool("KeepAspectRatio", v); }
    bool transparent() const { return attrBool("Transparent", false); }
    void setTransparent(bool v) { setAttrBool("Transparent", v); }
    QString fileLink() const { return attrText("FileLink"); }
    void setFileLink(const QString& v) { setAttrText("FileLink", v); }
};

// A line from (Left, Top) over (Width, Height); Diagonal lines may slant.
class LineView : public View {
    Q_OBJECT
    Q_PROPERTY(bool Diagonal READ diagonal WRITE setDiagonal)
    Q_PROPERTY(bool ArrowStart READ arrowStart WRITE setArrowStart)
    Q_PROPERTY(bool ArrowEnd READ arrowEnd WRITE setArrowEnd)
public:
    using View::View;
    bool diagonal() const { return attrBool("Diagonal", false); }
    void setDiagonal(bool v) { setAttrBool("Diagonal", v); }
    bool arrowStart() const { return attrBool("ArrowStart", false); }
    void setArrowStart(bool v) { setAttrBool("ArrowStart", v); }
    bool arrowEnd() const { return attrBool("ArrowEnd", false); }
    void setArrowEnd(bool v) { setAttrBool("ArrowEnd", v); }
};

class ShapeView : public View {
    Q_OBJECT
    Q_PROPERTY(rpt::ShapeKind Shape READ shape WRITE setShape)
    Q_PROPERTY(int Curve READ curve WRITE setCurve)
public:
    using View::View;
    ShapeKind shape() const { return attrEnum("Shape", ShapeKind::skRectangle); }
    void setShape(ShapeKind v) { setAttrEnum("Shape", v); }
    int curve() const { return int(attrInteger("Curve", 0)); }
    void setCurve(int v) { setAttrInteger("Curve", v); }
};

class GradientView : public View {
    Q_OBJECT
    Q_PROPERTY(int BeginColor READ beginColor WRITE setBeginColor)
    Q_PROPERTY(int EndColor READ endColor WRITE setEndColor)
    Q_PROPERTY(rpt::GradientStyle Style READ style WRITE setStyle)
public:
    using View::View;
    int beginColor() const { return attrColor("BeginColor", Color(Color::clWhite)).value(); }
    void setBeginColor(int v) { setAttrColor("BeginColor", Color(v)); }
    int endColor() const { return attrColor("EndColor", Color(0x808080)).value(); }
    void setEndColor(int v) { setAttrColor("EndColor", Color(v)); }
    GradientStyle style() const { return attrEnum("Style", GradientStyle::gsHorizontal); }
    void setStyle(GradientStyle v) { setAttrEnum("Style", v); }
};

}  // namespace rpt
