/*
 * Reads the rows of TVN_VIEWS into a list and shows them as a tree whose nodes carry row numbers
 * as tags. A click or an expansion turns the tag back into a row and hands it to one of two
 * replaceable functions, one for report files and one for views. The rows have to be loaded before
 * the tree is built, and the list must keep its order afterwards, because the tags are positions
 * in it. The tree's pictures are painted in code and registered under short keys.
 */
#include "reports/frmReportExplorer.h"

#include "core/clsDB.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "reports/frmReportView.h"
#include "reports/modTVNReports.h"
#include "widgets/Explorer.h"
#include "widgets/Twips.h"
#include "core/HelpPages.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <optional>

namespace {

// A row with this Display_Order is a folder; only its node changes picture on expanding and
// collapsing.
const QString kFolder = QStringLiteral("##");

int px(int twips) { return widgets::TwipsToPixels(twips); }

QImage blank()
{
    // A new QImage has undefined pixels, so the fill is needed before anything is painted on it.
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage book(const QColor& colour)
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    // The outline adds a pixel to each side length: this covers columns 3 to 13 and rows 1 to 14
    // of the 16 by 16 image.
    p.drawRect(3, 1, 10, 13);
    p.setPen(Qt::white);
    p.drawLine(5, 4, 11, 4);
    p.drawLine(5, 6, 11, 6);
    return img;
}

QImage folder(bool open)
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 3, 6, 2);
    if (open) {
        p.drawRect(1, 4, 12, 9);
        p.setBrush(QColor(250, 225, 130));
        // The flap is painted last, in a lighter colour, and leans to the right over the body's
        // lower part.
        const QPointF lid[4] = {QPointF(3, 7), QPointF(15, 7), QPointF(13, 13), QPointF(1, 13)};
        p.drawPolygon(lid, 4);
    } else {
        p.drawRect(1, 4, 13, 9);
    }
    return img;
}

QImage page()
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 10, 13);
    p.setPen(QColor(0, 0, 200));
    // Four text lines, at y 4, 6, 8 and 10.
    for (int y = 4; y <= 11; y += 2)
        p.drawLine(5, y, 11, y);
    return img;
}

QImage building()
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(QColor(40, 40, 80));
    p.setBrush(QColor(20, 60, 140));
    p.drawRect(2, 4, 11, 10);
    // Without a pen each window is exactly 2 by 2 pixels. The loops give three columns (x 4, 7,
    // 10) and two rows (y 6, 9).
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 150));
    for (int x = 4; x <= 10; x += 3)
        for (int y = 6; y <= 11; y += 3)
            p.drawRect(x, y, 2, 2);
    return img;
}

} // namespace

QIcon frmReportExplorer::TreeIcon(const QString& key)
{
    QImage img;
    if (key == QLatin1String("bops"))
        img = building();
    else if (key == QLatin1String("red"))
        img = book(QColor(200, 30, 30));
    else if (key == QLatin1String("blue"))
        img = book(QColor(30, 60, 200));
    else if (key == QLatin1String("view"))
        img = page();
    else if (key == QLatin1String("open"))
        img = folder(true);
    else if (key == QLatin1String("closed"))
        img = folder(false);
    // An unknown key leaves the image null and gives an empty icon.
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

frmReportExplorer::frmReportExplorer(QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("reports.html"));
    setObjectName(QStringLiteral("frmReportExplorer"));
    setWindowTitle(QStringLiteral("Tavrin Reports"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    tvPrintRpt = new Explorer(this);
    tvPrintRpt->setObjectName(QStringLiteral("tvPrintRpt"));
    tvPrintRpt->SetListPaneVisible(false);
    for (const char* key : {"bops", "red", "blue", "view", "open", "closed"})
        tvPrintRpt->SetImage(Explorer::ImageList::Tree, QString::fromLatin1(key), TreeIcon(QString::fromLatin1(key)));
    tvPrintRpt->move(px(120), px(120));
    resize(px(4800), px(6000));
    connect(tvPrintRpt, &Explorer::NodeClick, this, [this](qint32 n) { tvPrintRpt_NodeClick(n); });
    connect(tvPrintRpt, &Explorer::NodeExpanded, this, [this](qint32 n) { tvPrintRpt_Expand(n); });
    connect(tvPrintRpt, &Explorer::NodeCollapsed, this, [this](qint32 n) { tvPrintRpt_Collapse(n); });
    // Calling an empty std::function throws, so both targets are filled in before the tree has
    // nodes that could raise events.
    openView = [this](const QString& view, const QString& caption) { OpenViewReport(view, caption); };
    openReportFile = [this](int row) { ShowCrystalReport(row); };
    // Has to follow the resize above, which would otherwise overwrite a restored size.
    modZTQ::RestoreFormPosition(this, QStringLiteral("RE"), 0, QStringLiteral("0"), QStringLiteral("0"), QString(),
                                QString());
    LoadViews();
    BuildTree();
}

frmReportExplorer::~frmReportExplorer() = default;

void frmReportExplorer::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The margins are taken off in twips: at the starting size of 4800 by 6000 the tree gets about
    // 4440 by 5375. The lower bound of 0 keeps a very small window from asking for a negative
    // size.
    tvPrintRpt->resize(qMax(0, width() - px(360)), qMax(0, height() - px(625)));
}

// Accepting, rejecting and the title bar's close button all end here, so the placement is saved
// once, while the window is still showing.
void frmReportExplorer::done(int result)
{
    modZTQ::SaveFormPosition(this, QStringLiteral("RE"));
    QDialog::done(result);
}

void frmReportExplorer::LoadViews()
{
    platform::WaitCursor wait;
    // Makes a repeated load replace the rows instead of adding to them. The tree must then be
    // rebuilt, since its tags refer to the old list.
    rows.clear();
    clsDBINST q;
    // BuildTree walks the list from front to back, so this order is also the order of the nodes
    // under one parent.
    q.sSql(QStringLiteral("SELECT * FROM TVN_VIEWS order by display_order"));
    while (goDB().SnapshotOK(q.inst)) {
        auto col = [&q](const char* name) { return goDB().GetField(QString::fromLatin1(name), q.inst); };
        // The values must stand in the order of ReportTreeEntry's fields; all five are strings, so
        // the compiler would not notice a swap.
        rows.append({col("Description"), col("View_Name"), col("Parent"), col("Display_Order"), col("CR_Filename")});
        goDB().MoveNext(q.inst);
    }
}

// Children are found by comparing their Parent with the Description of the row above, not with its
// view name. With A (no parent), B (parent A) and C (parent B) in that order, the nodes get the
// tags 1, 2 and 3 on three levels. A row whose parent matches no placed row gets no node.
void frmReportExplorer::BuildTree()
{
    platform::WaitCursor wait;
    Explorer& t = *tvPrintRpt;
    t.BeginUpdate();
    t.ClearTree();
    const qint32 root = t.AddNode(0, QString(), QStringLiteral("Building Operations"), QStringLiteral("bops"), 1);
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].Parent.isEmpty())
            continue;
        const qint32 first = t.AddNode(root, QString(), rows[i].Description, QStringLiteral("red"), i + 1);
        for (int j = 0; j < rows.size(); ++j) {
            if (rows[j].Parent != rows[i].Description)
                continue;
            const qint32 second = t.AddNode(first, QString(), rows[j].Description, QStringLiteral("blue"), j + 1);
            for (int k = 0; k < rows.size(); ++k)
                if (rows[k].Parent == rows[j].Description)
                    t.AddNode(second, QString(), rows[k].Description, QStringLiteral("view"), k + 1);
        }
    }
    t.EndUpdate();
    t.SetExpanded(root, true);
}

void frmReportExplorer::tvPrintRpt_NodeClick(qint32 node)
{
    const int row = tvPrintRpt->NodeTag(node).toInt();
    // A tag that is not a number reads as 0 and is turned away here too.
    if (row < 1 || row > rows.size())
        return;
    const ReportTreeEntry& e = rows.at(row - 1);
    // A row with both a report file and a view opens the file; a row with neither opens nothing.
    if (!e.CR_Filename.isEmpty()) {
        openReportFile(row);
        return;
    }
    if (!e.View_Name.isEmpty())
        openView(e.View_Name, QStringLiteral("Tavrin Reports:  ") + tvPrintRpt->NodeText(node));
}

void frmReportExplorer::tvPrintRpt_Expand(qint32 node)
{
    const int row = tvPrintRpt->NodeTag(node).toInt();
    // The picture changes before the click is handled, because opening a report blocks until its
    // window is closed.
    if (row >= 1 && row <= rows.size() && rows.at(row - 1).Display_Order == kFolder)
        tvPrintRpt->SetNodeImage(node, QStringLiteral("open"));
    tvPrintRpt_NodeClick(node);
}

// Unlike expanding, collapsing changes only the picture and opens no report.
void frmReportExplorer::tvPrintRpt_Collapse(qint32 node)
{
    const int row = tvPrintRpt->NodeTag(node).toInt();
    if (row >= 1 && row <= rows.size() && rows.at(row - 1).Display_Order == kFolder)
        tvPrintRpt->SetNodeImage(node, QStringLiteral("closed"));
}

void frmReportExplorer::OpenViewReport(const QString& viewName, const QString& caption)
{
    // The hourglass while the window is loaded; the report window shows its
    // own while it builds the report, and the finished preview has the
    // normal pointer (a pointer held across the modal run stayed over it).
    std::optional<platform::WaitCursor> wait(std::in_place);
    frmReportView view(this);
    // Must be set before exec, since the report window reads it on its first activation.
    view.sViewPath = viewName;
    view.setWindowTitle(caption);
    wait.reset();
    view.exec();
}

void frmReportExplorer::ShowCrystalReport(int row)
{
    if (row < 1 || row > rows.size())
        return;
    modTVNReports::ShowReportFile(this, rows.at(row - 1).CR_Filename);
}
