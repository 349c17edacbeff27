/*
 * Shows a folder of HTML pages as a help book, with browsing, a contents list and a word search.
 * Open is the way in: it finds or creates the window, has loadBook read the folder into m_pages
 * when the folder is a new one, and then calls showPage. Both lists keep the file path of an entry
 * in Qt::UserRole, which openItem reads back, while links inside a page come through openLink. The
 * search works on the lower-case texts that loadBook kept, so it does not notice files changed on
 * disk until the book is loaded again.
 */
#include "dialogs/frmHelp.h"

#include "core/MainWindowLink.h"
#include "core/modZTQ.h"
#include "platform/shellopen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Turns null by itself when the window is destroyed, which WA_DeleteOnClose brings about after
// closing; the next Open then builds a new window and reads the book again.
QPointer<frmHelp> g_help;

// Gives an empty string both for a file that cannot be opened and for an empty one; loadBook
// leaves out the page in either case. The bytes are taken as UTF-8, whatever character set the
// page declares.
QString readPage(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Where the title element is missing or blank, the file name without its last suffix stands in:
// "lookup.html" gives "lookup". The pattern expects a title tag without attributes.
QString titleOf(const QString& html, const QString& path)
{
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = title.match(html);
    const QString t = m.hasMatch() ? m.captured(1).trimmed() : QString();
    return t.isEmpty() ? QFileInfo(path).completeBaseName() : t;
}

// Qt parses the markup here, so that a search matches the words a reader sees and not tag names or
// attributes.
QString plainText(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

} // namespace

frmHelp* frmHelp::Instance()
{
    return g_help.data();
}

frmHelp* frmHelp::Open(const QString& pagePath, Tab tab)
{
    const QString folder = QFileInfo(pagePath).absolutePath();
    // The book is read again only when the page lies in another folder. Comparing QDir objects
    // rather than strings lets different spellings of one path count as equal.
    if (!g_help) {
        g_help = new frmHelp(MainLink::MainWidget());
        g_help->loadBook(folder);
    } else if (QDir(g_help->m_folder) != QDir(folder)) {
        g_help->loadBook(folder);
    }
    frmHelp* help = g_help.data();
    help->showPage(pagePath);
    // The indexes follow the order in which the constructor adds the tabs; a change there must be
    // matched here and in the Contents button.
    help->tabNav->setCurrentIndex(tab == Tab::Search ? 1 : 0);
    if (tab == Tab::Search)
        help->txtSearch->setFocus();
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

frmHelp::frmHelp(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tavrin Help"));

    cmdBack = new QPushButton(QStringLiteral("< &Back"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdForward = new QPushButton(QStringLiteral("&Forward >"), this);
    cmdForward->setObjectName(QStringLiteral("cmdForward"));
    cmdContents = new QPushButton(QStringLiteral("&Contents"), this);
    cmdContents->setObjectName(QStringLiteral("cmdContents"));
    for (QPushButton* b : {cmdBack, cmdForward, cmdContents})
        b->setAutoDefault(false);
    // Both start disabled, as there is no history yet; after that the browser's backwardAvailable
    // and forwardAvailable signals switch them.
    cmdBack->setEnabled(false);
    cmdForward->setEnabled(false);
    auto* bar = new QHBoxLayout;
    bar->addWidget(cmdBack);
    bar->addWidget(cmdForward);
    bar->addWidget(cmdContents);
    bar->addStretch();

    tabNav = new QTabWidget(this);
    tabNav->setObjectName(QStringLiteral("tabNav"));
    lstContents = new QListWidget(tabNav);
    lstContents->setObjectName(QStringLiteral("lstContents"));
    tabNav->addTab(lstContents, QStringLiteral("Contents"));
    auto* searchPage = new QWidget(tabNav);
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* prompt = new QLabel(QStringLiteral("&Words to look for:"), searchPage);
    txtSearch = new QLineEdit(searchPage);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    prompt->setBuddy(txtSearch);
    cmdSearch = new QPushButton(QStringLiteral("&Search"), searchPage);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setAutoDefault(false);
    lstResults = new QListWidget(searchPage);
    lstResults->setObjectName(QStringLiteral("lstResults"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(cmdSearch);
    searchLayout->addWidget(prompt);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(lstResults, 1);
    tabNav->addTab(searchPage, QStringLiteral("Search"));

    txtPage = new QTextBrowser(this);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    // The browser must not follow links itself: anchorClicked hands them to openLink, which
    // chooses between the book and the desktop.
    txtPage->setOpenLinks(false);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(tabNav);
    split->addWidget(txtPage);
    // When the window is widened the page takes the extra room and the navigation side keeps its
    // width.
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    // As wide and high as the pages' lines need at the window's font.
    const QFontMetrics fm(font());
    split->setSizes({fm.averageCharWidth() * 32, fm.averageCharWidth() * 84});
    resize(fm.averageCharWidth() * 122, fm.lineSpacing() * 36);

    connect(cmdBack, &QPushButton::clicked, txtPage, &QTextBrowser::backward);
    connect(cmdForward, &QPushButton::clicked, txtPage, &QTextBrowser::forward);
    connect(txtPage, &QTextBrowser::backwardAvailable, cmdBack, &QPushButton::setEnabled);
    connect(txtPage, &QTextBrowser::forwardAvailable, cmdForward, &QPushButton::setEnabled);
    connect(txtPage, &QTextBrowser::anchorClicked, this, &frmHelp::openLink);
    connect(cmdContents, &QPushButton::clicked, this, [this] {
        showPage(QDir(m_folder).filePath(QStringLiteral("index.html")));
        tabNav->setCurrentIndex(0);
    });
    connect(cmdSearch, &QPushButton::clicked, this, &frmHelp::cmdSearch_Click);
    connect(txtSearch, &QLineEdit::returnPressed, this, &frmHelp::cmdSearch_Click);
    connect(lstContents, &QListWidget::itemActivated, this, &frmHelp::openItem);
    connect(lstContents, &QListWidget::itemClicked, this, &frmHelp::openItem);
    connect(lstResults, &QListWidget::itemActivated, this, &frmHelp::openItem);
    connect(lstResults, &QListWidget::itemClicked, this, &frmHelp::openItem);
}

frmHelp::~frmHelp() = default;

void frmHelp::loadBook(const QString& folder)
{
    // Everything is rebuilt from nothing. The results of an earlier search go too, since their
    // paths point into the old folder.
    m_folder = folder;
    m_pages.clear();
    lstContents->clear();
    lstResults->clear();
    const QDir dir(folder);
    // Relative names inside a page, such as those of images, are looked for in the book's folder.
    txtPage->setSearchPaths({folder});
    // Adds a page once and returns it, or nullptr when it is already held, unreadable or empty.
    // The pointer leads into m_pages and may dangle after the next append, so it has to be used
    // before addPage is called again.
    const auto addPage = [this, &dir](const QString& name) -> const Page* {
        const QString path = dir.filePath(name);
        for (const Page& p : std::as_const(m_pages))
            if (p.path == path)
                return nullptr;
        const QString html = readPage(path);
        if (html.isEmpty())
            return nullptr;
        m_pages.append({titleOf(html, path), path, plainText(html).toLower()});
        return &m_pages.last();
    };
    // The contents: the contents page, then the pages it lists, in its order.
    const QString index = readPage(dir.filePath(QStringLiteral("index.html")));
    if (const Page* p = addPage(QStringLiteral("index.html")))
        lstContents->addItem(p->title);
    // Takes list items whose link is a bare file name ending in .html. The excluded characters
    // keep out web addresses, other folders and links to a place within a page; between the li tag
    // and the link only white space may stand.
    static const QRegularExpression item(QStringLiteral("<li>\\s*<a href=\"([^\"#:/\\\\]+\\.html)\">([^<]*)</a>"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = item.globalMatch(index); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (const Page* p = addPage(m.captured(1))) {
            // The text of the link names the entry, and the page's own title is used when that
            // text is blank. A page can therefore be named differently here and in the search
            // results.
            auto* entry = new QListWidgetItem(m.captured(2).trimmed().isEmpty() ? p->title : m.captured(2).trimmed());
            entry->setData(Qt::UserRole, p->path);
            lstContents->addItem(entry);
        }
    }
    // The first entry, if there is one, is the contents page: without a readable index.html the
    // pattern has nothing to match and the list stays empty. It was added as bare text, so its
    // path is set here.
    if (lstContents->count() > 0)
        lstContents->item(0)->setData(Qt::UserRole, dir.filePath(QStringLiteral("index.html")));
    // Pages the contents do not list are found by the search all the same.
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
        addPage(name);
    // The contents are shown whole.
    tabNav->setMinimumWidth(lstContents->sizeHintForColumn(0) + 2 * lstContents->frameWidth()
                            + lstContents->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16);
}

void frmHelp::showPage(const QString& path)
{
    // A missing file is reported and the page shown so far stays.
    if (!QFileInfo(path).isFile()) {
        modZTQ::ShowMessage(QStringLiteral("The help page cannot be found: ") + path,
                            QStringLiteral("The help pages belong in the folder \"help\" beside the program."), 0);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // Leaving the source alone when it is already shown keeps the reader's place in the page.
    if (txtPage->source() != url)
        txtPage->setSource(url);
}

QString frmHelp::CurrentPage() const
{
    return txtPage->source().toLocalFile();
}

void frmHelp::openLink(const QUrl& link)
{
    // Resolved against the page shown: "#top" in lookup.html becomes lookup.html#top, and
    // "index.html" the file beside it.
    const QUrl url = txtPage->source().resolved(link);
    if (url.isLocalFile()) {
        const QFileInfo file(url.toLocalFile());
        // Files directly in the book's folder stay in this window; one in a subfolder goes to the
        // desktop, like a web address.
        if (QDir(file.absolutePath()) == QDir(m_folder)) {
            // The page has to be loaded before the anchor is sought, since showPage is given the
            // path without its fragment.
            showPage(file.absoluteFilePath());
            if (!url.fragment().isEmpty())
                txtPage->scrollToAnchor(url.fragment());
            return;
        }
    }
    // A link out of the book: the desktop opens it, as a browser would.
    const platform::ShellOpenResult r = platform::shellOpen(url.toString());
    if (!r.ok)
        modZTQ::ShowMessage(QStringLiteral("Unable to open ") + url.toString(), r.description, 0);
}

void frmHelp::openItem(QListWidgetItem* item)
{
    if (!item)
        return;
    // The line that says nothing was found carries no path, so a click on it does nothing.
    const QString path = item->data(Qt::UserRole).toString();
    if (path.isEmpty())
        return;
    showPage(path);
    // A page found by the search shows its first match.
    if (item->listWidget() == lstResults) {
        const QStringList words = txtSearch->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!words.isEmpty())
            txtPage->find(words.first());
    }
}

QList<frmHelp::Hit> frmHelp::Search(const QString& words) const
{
    QList<Hit> hits;
    const QStringList wanted = words.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Without this return a blank search would list the whole book, as no word would be there to
    // rule a page out.
    if (wanted.isEmpty())
        return hits;
    for (const Page& p : m_pages) {
        bool all = true;
        // Words match as pieces of text, in any order and place: "look up" also finds a page that
        // holds only "lookup".
        for (const QString& w : wanted)
            all = all && p.text.contains(w);
        if (all)
            hits.append({p.title, p.path});
    }
    return hits;
}

void frmHelp::cmdSearch_Click()
{
    lstResults->clear();
    const QList<Hit> hits = Search(txtSearch->text());
    for (const Hit& h : hits) {
        auto* entry = new QListWidgetItem(h.title, lstResults);
        entry->setData(Qt::UserRole, h.path);
    }
    if (hits.isEmpty() && !txtSearch->text().trimmed().isEmpty())
        lstResults->addItem(QStringLiteral("No page holds these words."));
}
