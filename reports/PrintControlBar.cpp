/*
 * Builds a bar of labels and buttons placed by hand in twips and keeps it in step with a
 * PrintSurface. Page and zoom clicks go straight to the surface; UpdateControlBar then reads page
 * and zoom back and sets the numbers, the enabled buttons and the next zoom step. Print, Close,
 * Setup and Escape only emit signals for the window to act on. Without a surface the page and zoom
 * handlers do nothing, and setSurface refreshes nothing by itself, so UpdateControlBar has to
 * follow it.
 */
#include "reports/PrintControlBar.h"

#include "widgets/PrintSurface.h"
#include "widgets/Twips.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace {

// Twips of the designed layout to pixels.
int px(int twips) { return widgets::TwipsToPixels(twips); }

QFont smallFont(double size)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(size);
    return f;
}

} // namespace

PrintControlBar::PrintControlBar(QWidget* parent, bool withSetup) : QWidget(parent)
{
    setObjectName(QStringLiteral("picPrinterControlBar"));
    // The height has to be fixed before any label is made, because the label and number lambdas
    // centre their widgets on height().
    setFixedHeight(px(kHeightTwips));
    const QFont buttonFont = smallFont(6);
    const QFont labelFont = smallFont(6.75);

    auto label = [&](const QString& text, int left) {
        auto* l = new QLabel(text, this);
        l->setFont(labelFont);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->adjustSize();
        l->move(px(left), (height() - l->height()) / 2);
        return l;
    };
    auto button = [&](const QString& text, int left, int width) {
        auto* b = new QPushButton(text, this);
        b->setFont(buttonFont);
        // A click on the bar leaves the keyboard focus where it was in the window.
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(px(left), 0, px(width), px(250));
        return b;
    };
    auto number = [&](int left) {
        auto* l = new QLabel(this);
        l->setFont(labelFont);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
        l->setGeometry(px(left), (height() - px(165)) / 2, px(430), px(165));
        return l;
    };

    const QStringList arrows = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    Label1[0] = label(QStringLiteral("Page:"), 240);
    const int pageLeft[4] = {660, 915, 1560, 1815};
    // The captured index is what cmdPage_Click switches on, so arrows, pageLeft and the cases
    // there must keep the same order; the zoom loop below depends on cmdZoom_Click in the same
    // way.
    for (int i = 0; i < 4; ++i) {
        cmdPage[i] = button(arrows[i], pageLeft[i], 250);
        connect(cmdPage[i], &QPushButton::clicked, this, [this, i] { cmdPage_Click(i); });
    }
    lblPage = number(1140);
    Label1[1] = label(QStringLiteral("Zoom:"), 2520);
    const int zoomLeft[4] = {3000, 3255, 3900, 4155};
    for (int i = 0; i < 4; ++i) {
        cmdZoom[i] = button(arrows[i], zoomLeft[i], 250);
        connect(cmdZoom[i], &QPushButton::clicked, this, [this, i] { cmdZoom_Click(i); });
    }
    lblZoom = number(3480);
    cmdPrint = button(QStringLiteral("Print"), 4620, 555);
    cmdPrint->setFont(labelFont);
    cmdClose = button(QStringLiteral("Close"), 5280, 555);
    cmdClose->setFont(labelFont);
    connect(cmdPrint, &QPushButton::clicked, this, &PrintControlBar::PrintClicked);
    connect(cmdClose, &QPushButton::clicked, this, &PrintControlBar::CloseClicked);
    // Without Setup the pointer stays null, and whatever touches cmdSetup later has to test for
    // that.
    if (withSetup) {
        cmdSetup = button(QStringLiteral("Setup"), 5940, 555);
        cmdSetup->setFont(labelFont);
        connect(cmdSetup, &QPushButton::clicked, this, &PrintControlBar::SetupClicked);
    }
    placeCommandButtons();
    // Escape closes the window the bar sits on.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), parent ? parent : this);
    // Window scope lets Escape work whichever child of the window has the focus.
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &PrintControlBar::CloseClicked);
}

void PrintControlBar::SetCaptions(const QString& print, const QString& close, const QString& setup)
{
    if (!print.isEmpty())
        cmdPrint->setText(print);
    if (!close.isEmpty())
        cmdClose->setText(close);
    if (cmdSetup && !setup.isEmpty())
        cmdSetup->setText(setup);
    placeCommandButtons();
}

// Moves the buttons but leaves their widths as placeCommandButtons last set them. The flag set at
// the end stops that method from then on, so captions that need wider buttons must be given before
// this call.
void PrintControlBar::SetPlaces(const Places& places)
{
    Label1[0]->move(px(places.pageLabel), Label1[0]->y());
    for (int i = 0; i < 4; ++i)
        cmdPage[i]->move(px(places.page[i]), 0);
    lblPage->setGeometry(px(places.pageNumber), lblPage->y(), px(places.pageNumberWidth), lblPage->height());
    cmdPrint->move(px(places.print), 0);
    cmdClose->move(px(places.close), 0);
    if (cmdSetup)
        cmdSetup->move(px(places.setup), 0);
    m_fixedPlaces = true;
}

void PrintControlBar::placeCommandButtons()
{
    if (m_fixedPlaces)
        return;
    // From the designed place of Print on: the designed width, or the
    // caption's when it needs more, and the designed gap between them.
    int left = px(4620);
    // With captions that fit, the lefts in twips are 4620, then 4620 + 555 + 105 = 5280, then
    // 5940, as in the constructor. A wider caption pushes the buttons after it to the right.
    for (QPushButton* b : {cmdPrint, cmdClose, cmdSetup}) {
        if (!b)
            continue;
        QString caption = b->text();
        // The ampersand marks a mnemonic and is not drawn as such, so it must not add to the
        // measured width.
        caption.remove(QLatin1Char('&'));
        const QFontMetrics fm(b->font());
        const int width = qMax(px(555), fm.horizontalAdvance(caption) + 2 * fm.averageCharWidth());
        b->setGeometry(left, 0, width, px(250));
        left += width + px(105);
    }
}

void PrintControlBar::UpdateControlBar()
{
    if (!m_surface)
        return;
    const int page = m_surface->PreviewPage();
    const int zoom = m_surface->Zoom();
    lblPage->setText(QString::number(page));
    lblZoom->setText(QString::number(zoom));
    // Backward buttons go dead on page 1 and forward ones on the last page, so a click cannot ask
    // for a page outside the document.
    cmdPage[0]->setEnabled(page > 1);
    cmdPage[1]->setEnabled(page > 1);
    cmdPage[2]->setEnabled(page < m_surface->PageCount());
    cmdPage[3]->setEnabled(page < m_surface->PageCount());
    cmdZoom[0]->setEnabled(zoom > PrintSurface::ZoomMin);
    cmdZoom[1]->setEnabled(zoom > PrintSurface::ZoomMin);
    cmdZoom[2]->setEnabled(zoom < PrintSurface::ZoomMax);
    cmdZoom[3]->setEnabled(zoom < PrintSurface::ZoomMax);
    // The step belongs to the zoom now shown and serves the next click: from 50 one step down
    // gives 40, and from there the next gives 35.
    m_surface->ZoomStep = zoom >= 50 ? 10 : 5;
}

void PrintControlBar::cmdPage_Click(int index)
{
    if (!m_surface)
        return;
    const int page = m_surface->PreviewPage();
    switch (index) {
    case 0: m_surface->setPreviewPage(1); break;
    case 1: m_surface->setPreviewPage(page - 1); break;
    case 2: m_surface->setPreviewPage(page + 1); break;
    case 3: m_surface->setPreviewPage(m_surface->PageCount()); break;
    default: break;
    }
    UpdateControlBar();
}

void PrintControlBar::cmdZoom_Click(int index)
{
    if (!m_surface)
        return;
    int zoom = m_surface->Zoom();
    switch (index) {
    case 0: zoom = PrintSurface::ZoomMin; break;
    case 1: zoom -= m_surface->ZoomStep; break;
    case 2: zoom += m_surface->ZoomStep; break;
    case 3: zoom = PrintSurface::ZoomMax; break;
    default: break;
    }
    // A step may overshoot, so the result is held within the surface's limits before it is set.
    m_surface->setZoom(qBound(PrintSurface::ZoomMin, zoom, PrintSurface::ZoomMax));
    UpdateControlBar();
}
