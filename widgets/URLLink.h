#pragma once
// A hyperlink: one underlined label in the highlight colour that opens its
// address with the desktop when it is clicked with the left button.
//
// The owner gives the control its defaults (shown text, address, tooltip and
// the title of its error box); a new control starts from them, and only the
// values that differ from them are written to a property store.

#include <QString>
#include <QVariantMap>
#include <QWidget>

class QLabel;

class URLLink : public QWidget {
    Q_OBJECT
public:
    struct Defaults {
        QString text;        // Text of a new control
        QString url;         // URL of a new control
        QString toolTip;     // the label's tooltip while ShowToolTip is on
        QString errorTitle;  // title of the box shown when an address cannot be opened
    };

    explicit URLLink(const Defaults& defaults, QWidget* parent = nullptr);
    explicit URLLink(QWidget* parent = nullptr);

    QLabel* lblURL = nullptr;

    const Defaults& defaults() const { return m_defaults; }

    // --- properties ------------------------------------------------------------
    // The label's caption; the label sits at the control's top left corner and
    // takes exactly the size of the text in the control's font.
    QString Text() const { return m_text; }
    void setText(const QString& text);
    // The address to open.
    QString URL() const { return m_url; }
    void setURL(const QString& url);
    // The label shows the tooltip only while this is on.
    bool ShowToolTip() const { return m_showToolTip; }
    void setShowToolTip(bool show);

    // --- persistence under the names "Text", "URL", "ShowToolTip" -----------
    void InitProperties();
    // A missing value reads as its default; a value that cannot be read resets
    // all three to those of a new control.
    void ReadProperties(const QVariantMap& store);
    // Stores the three values; one equal to its default is left out.
    void WriteProperties(QVariantMap& store) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The click on the label: left button only; raises GoToURL, then opens the
    // (possibly changed) address under the hourglass. An empty address opens
    // nothing; a failure shows "Unable to load '<address>' : <description>
    // (Error <number>)".
    void lblURL_MouseDown(Qt::MouseButton button);

signals:
    // Raised before the address is opened; a handler may set `cancel` to stop
    // the opening or change `url` to open another address.
    void GoToURL(bool& cancel, QString& url);
    // A property was set (its store name).
    void PropertyChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeLabel();
    void refreshToolTip();
    void applyLook();

    Defaults m_defaults;
    QString m_text;
    QString m_url;
    bool m_showToolTip = false;
};
