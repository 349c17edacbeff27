// The search mode (requests or orders) and its fields, the type filter, the
// range clause of the searches, the stop command and the layout of the
// criteria panel.
#include "search/frmSearch.h"

#include "core/clsLookup.h"
#include "core/modSearchRange.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "search/SearchResults.h"
#include "search/SearchRules.h"
#include "widgets/InputFields.h"
#include "widgets/ResultGrid.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

// Index 0 is the request mode, 1 the order mode. The mode is stored first because ApplySearchMode
// reads it from ioptSelect.
void frmSearch::optSelect_Click(int index)
{
    ioptSelect = qint16(index);
    ApplySearchMode();
    // Only without a current work view are the results dropped and the columns built anew;
    // otherwise the grid stays as it is.
    if (giCurWorkView == 0) {
        ClearSearchResults();
        QString columns;
        ParseColumnData(columns);
        BuildGridColumns();
    }
}

void frmSearch::optFilter_Click(int index)
{
    // Nothing is searched here: the next search takes the value over as its typeMode.
    iWRTypeMode = qint16(index);
}

void frmSearch::ApplySearchMode()
{
    for (fpText* field : CriteriaFields()) {
        const std::optional<bool> on = SearchRules::CriteriaFieldEnabled(field->objectName(), ioptSelect, gsDeptFilter);
        // No answer from the rules means the mode has no say over this field, so its enabled state
        // stays as it was.
        if (!on)
            continue;
        field->setEnabled(*on);
        if (QLabel* caption = CaptionOf(field))
            caption->setEnabled(*on);
    }
    // The Advanced button is not an fpText and so not among the criteria fields; it is looked up
    // by its own name.
    if (const std::optional<bool> on = SearchRules::CriteriaFieldEnabled(QStringLiteral("cmdAdv"), ioptSelect, gsDeptFilter))
        cmdAdv->setEnabled(*on);
    lblReq->setText(SearchRules::RequestorCaption(ioptSelect));
}

void frmSearch::SelectWRMode()
{
    // In Qt setChecked does not emit clicked, so the handler is called directly afterwards.
    optSelect[0]->setChecked(true);
    optSelect_Click(0);
}

void frmSearch::SelectWOMode()
{
    optSelect[1]->setChecked(true);
    optSelect_Click(1);
}

// Copies the range globals at the time of the call; the searches pass this on only while gbRangeOn
// is set.
QString frmSearch::BuildRangeClause(const QString& sKind, QString sWhere)
{
    SearchRules::Range range;
    range.dateType = giRangeDateType;
    range.from = gdRangeFrom;
    range.to = gdRangeTo;
    range.numType = giRangeNumType;
    range.numFrom = glRangeNumFrom;
    range.numTo = glRangeNumTo;
    return SearchRules::RangeClause(sKind, sWhere, range);
}

void frmSearch::mpStopSearch()
{
    // Only raises a flag. The fetch loop tests it before each row, so rows already listed stay;
    // the next Search click clears it.
    gbStopRequested = true;
}

void frmSearch::LayoutCriteriaPanel()
{
    // An iGridLeft of 1440 twips is the state with the criteria panel hidden.
    const bool shown = iGridLeft != 1440;
    for (QWidget* w : {static_cast<QWidget*>(Label1_1), static_cast<QWidget*>(Label1_3), static_cast<QWidget*>(Line1),
                       static_cast<QWidget*>(vsv1), static_cast<QWidget*>(cmdClear[0]),
                       static_cast<QWidget*>(cmdSearch), static_cast<QWidget*>(cmdAdv)})
        w->setVisible(shown);
    for (QRadioButton* o : optFilter)
        o->setVisible(shown);
    // The grid and the buttons under it start at the panel's edge.
    const double extra = BarExtra();
    // The extra bar width moves the left edge and is taken off the grid's width below, so the
    // right edge stays in place.
    const double gridLeft = iGridLeft + extra;
    spdResults->move(modZTQ::TwipsToPixels(gridLeft), spdResults->y());
    cmdOpen->move(modZTQ::TwipsToPixels(gridLeft), cmdOpen->y());
    cmdClear[1]->move(modZTQ::TwipsToPixels(gridLeft + 1200), cmdClear[1]->y());
    cmdClear[2]->move(modZTQ::TwipsToPixels(gridLeft + 2400), cmdClear[2]->y());
    cmdPrintResults->move(modZTQ::TwipsToPixels(gridLeft + 3600), cmdPrintResults->y());
    cmdClose->move(modZTQ::TwipsToPixels(gridLeft + 4800), cmdClose->y());
    const double w = modZTQ::PixelsToTwips(width());
    // In a window 15000 twips wide with no extra, a grid at 5880 gets 9000 and ends at 14880; at
    // 1440 it gets 13420 and ends at 14860. qMax keeps a narrow window from giving a negative
    // width.
    spdResults->resize(modZTQ::TwipsToPixels(qMax(0.0, (iGridLeft == 5880 ? w - 6000 : w - 1580) - extra)),
                       spdResults->height());
    // Must follow the move and resize, since it reads the grid's new geometry.
    PlaceProgressText();
}

void frmSearch::PlaceProgressText()
{
    // Top plus height is used because QRect::bottom() is one pixel less: top 100 and height 50
    // give 150, not 149.
    const QRect g = spdResults->geometry();
    txtProgressResults->setGeometry(g.left(), g.top() + g.height(), g.width(), txtProgressResults->height());
}

void frmSearch::SetupPriorityBrowse()
{
    // A count of 0 keeps the button; only a missing lookup or a negative count hides it.
    if (!goPriorityLookup || goPriorityLookup->iCnt < 0)
        cmdBrowsePri->hide();
}
