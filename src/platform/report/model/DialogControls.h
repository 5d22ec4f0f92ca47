#pragma once
// Controls of dialog pages: buttons, labels, edits, combo boxes, check boxes
// and the like, one class for all of them; the element name tells the kind.
// Add-ons register controls of their own (the selection control).

#include "platform/report/model/Component.h"
#include "platform/report/model/PropertyGroups.h"

namespace rpt {

class DialogControl : public Component {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(rpt::FontGroup* Font READ font)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(int ModalResult READ modalResult WRITE setModalResult)
    Q_PROPERTY(rpt::TextGroup* Items READ items)
    Q_PROPERTY(int ItemIndex READ itemIndex WRITE setItemIndex)
    Q_PROPERTY(bool Checked READ checked WRITE setChecked)
    Q_PROPERTY(int TabOrder READ tabOrder WRITE setTabOrder)
public:
    using Component::Component;
    QString caption() const { return attrText("Caption"); }
    void setCaption(const QString& v) { setAttrText("Caption", v); }
    // A combo box without a Text of its own shows its chosen item.
    QString text() const;
    void setText(const QString& v) { setAttrText("Text", v); }
    FontGroup* font() const { return group<FontGroup>("Font."); }
    int color() const { return attrColor("Color", Color(qint32(0xFF00000F))).value(); }
    void setColor(int v) { setAttrColor("Color", Color(v)); }
    bool enabled() const { return attrBool("Enabled", true); }
    void setEnabled(bool v) { setAttrBool("Enabled", v); }
    bool visible() const { return attrBool("Visible", true); }
    void setVisible(bool v) { setAttrBool("Visible", v); }
    int modalResult() const { return int(attrInteger("ModalResult", 0)); }
    void setModalResult(int v) { setAttrInteger("ModalResult", v); }
    TextGroup* items() const { return group<TextGroup>("Items."); }
    int itemIndex() const { return int(attrInteger("ItemIndex", -1)); }
    void setItemIndex(int v) { setAttrInteger("ItemIndex", v); }
    bool checked() const { return attrBool("Checked", false); }
    void setChecked(bool v) { setAttrBool("Checked", v); }
    int tabOrder() const { return int(attrInteger("TabOrder", -1)); }
    void setTabOrder(int v) { setAttrInteger("TabOrder", v); }
};

}  // namespace rpt
