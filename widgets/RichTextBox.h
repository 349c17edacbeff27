#pragma once
// A read-only rich text box that shows rich-text (RTF) documents: the
// common subset of paragraphs, line breaks, tabs, bold, italic, underline,
// font sizes, and the \'hh and \uN character escapes. Font, colour and
// style tables, pictures and other destinations are skipped.

#include <QByteArray>
#include <QString>
#include <QTextBrowser>

class RichTextBox : public QTextBrowser {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // Shows a rich-text document (plain text when it is not RTF).
    void setRtf(const QByteArray& rtf);
    // Loads a file as rich text; false when it cannot be read.
    bool LoadFile(const QString& path);

    // The HTML of a rich-text document.
    static QString RtfToHtml(const QByteArray& rtf);
};
