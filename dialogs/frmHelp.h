#pragma once
// "Tavrin Help": the help book in a window of the program's own, for a
// machine where no web browser can be started. It shows the same HTML pages
// as the browser would: on the left the book's contents (the list of the
// contents page) and a search over the words of every page, on the right the
// page itself with its links; Back, Forward and Contents along the top. A
// link out of the book opens with the desktop, as in a browser.
//
// One window serves the whole program: it is created on first use and
// brought to the front, on the page asked for, each time after.

#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QUrl;

class frmHelp : public QWidget {
    Q_OBJECT
public:
    enum class Tab { Contents, Search };

    // Shows the page (a file of the help folder) on the given tab, in the one
    // help window; creates the window the first time. Returns the window.
    static frmHelp* Open(const QString& pagePath, Tab tab = Tab::Contents);
    // The open help window, or nullptr.
    static frmHelp* Instance();

    ~frmHelp() override;

    // The book's pages whose text holds every word of `words` (without regard
    // to case): the contents' pages in their order, then the others by file name.
    struct Hit {
        QString title;
        QString path;
    };
    QList<Hit> Search(const QString& words) const;
    // The page shown now (its file).
    QString CurrentPage() const;

    QTabWidget* tabNav = nullptr;          // "Contents", "Search"
    QListWidget* lstContents = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QListWidget* lstResults = nullptr;
    QTextBrowser* txtPage = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdForward = nullptr;
    QPushButton* cmdContents = nullptr;

    void cmdSearch_Click();

private:
    explicit frmHelp(QWidget* parent);
    void loadBook(const QString& folder);
    void showPage(const QString& path);
    void openLink(const QUrl& url);
    void openItem(QListWidgetItem* item);

    struct Page {
        QString title;
        QString path;
        QString text;  // the words of the page, lower case
    };
    QString m_folder;
    QList<Page> m_pages;  // the contents' pages first, in their order, then the others
};
