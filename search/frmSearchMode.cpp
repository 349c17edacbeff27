// The search mode (requests or orders) and its fields, the range clause of
// the searches, and the layout of the criteria panel.
#include "search/frmSearch.h"

#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "search/SearchResults.h"
#include "widgets/ResultGrid.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

void frmSearch::optSelect_Click(int index)
{
    ioptSelect = qint16(index);
    ApplySearchMode();
    if (giCurWorkView == 0) {
        ClearSearchResults();
        QString columns;
        ParseColumnData(columns);
        BuildGridColumns();
    }
}

void frmSearch::optFilter_Click(int index)
{
    iWRTypeMode = qint16(index);
}

void frmSearch::ApplySearchMode()
{
}

void frmSearch::SelectWRMode()
{
    optSelect[0]->setChecked(true);
    optSelect_Click(0);
}

void frmSearch::SelectWOMode()
{
    optSelect[1]->setChecked(true);
    optSelect_Click(1);
}

QString frmSearch::BuildRangeClause(const QString& sKind, QString sWhere)
{
    Q_UNUSED(sKind);
    return sWhere;
}

void frmSearch::mpStopSearch()
{
    gbStopRequested = true;
}

void frmSearch::LayoutCriteriaPanel()
{
    const bool shown = iGridLeft != 1440;
    for (QWidget* w : {static_cast<QWidget*>(Label1_1), static_cast<QWidget*>(Label1_3), static_cast<QWidget*>(Line1),
                       static_cast<QWidget*>(vsv1), static_cast<QWidget*>(cmdClear[0]),
                       static_cast<QWidget*>(cmdSearch), static_cast<QWidget*>(cmdAdv)})
        w->setVisible(shown);
    for (QRadioButton* o : optFilter)
        o->setVisible(shown);
    Form_Resize();
}

void frmSearch::PlaceProgressText()
{
    const QRect g = spdResults->geometry();
    txtProgressResults->setGeometry(g.left(), g.bottom() + 1, g.width(), modZTQ::TwipsToPixels(285));
}

void frmSearch::SetupPriorityBrowse()
{
}
