#pragma once
// The last step of a PDF: the file Qt's writer made, copied to its target
// with what Qt cannot write put right.
//
// - Document information: Qt writes the title and the creating program, no
//   author. The information dictionary is replaced by one with title,
//   author, creator, producer and creation date.
// - Font subsets: Qt embeds subsets and tags the font descriptor's name
//   ("QMAAAA+LiberationSans") but writes /BaseFont without the tag, so
//   readers take the fonts for whole ones. The tag of each font's descriptor
//   is put in front of its /BaseFont (the CID font and the composite font
//   that uses it), as PDF wants of subsets.
//
// Everything else is copied byte for byte (streams in pieces of 1 MiB, never
// whole), and a new cross-reference table gives the objects' new places.
// The source must be readable with random access and end in Qt's classic
// cross-reference table and trailer. Throws rpt::Error when it does not, or
// when the target refuses a write (with the target's errorString()).
// O(file size); memory O(fonts), whatever the number of pages and objects:
// the source's table is read in pieces, never held.

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <functional>

namespace rpt {

struct PdfDocumentInfo {
    QString title;
    QString author;
    QString creator;
    QDateTime created = QDateTime::currentDateTime();
};

// checkpoint, when given, is called for every MiB copied and every 4096
// objects of the table looked at; it may throw to stop.
void finishPdf(QIODevice& qtPdf, QIODevice& target, const PdfDocumentInfo& info,
               const std::function<void()>& checkpoint = {});

}  // namespace rpt
