/*
 * Connects the work view commands and dialogs to the search window. Commands that need that window
 * get it through searchWindow, which opens it on demand, and they share giCurWorkView, the index
 * of the current view in gaWorkViews. Saving without a current view turns into adding one, and a
 * successful add comes back to save the search into it.
 */
#include "shell/modMenusViews.h"

#include "core/CommandTable.h"
#include "search/SearchDialogs.h"
#include "search/SearchResults.h"
#include "search/frmListOpen.h"
#include "search/frmSearch.h"
#include "search/frmWorkView.h"
#include "search/frmWorkViewGP.h"
#include "search/frmWorkViewSelect.h"

#include <QLabel>

namespace modMenus {

namespace {

// The search window, opened when it is not: its first activation loads the
// work views the dialogs edit and the bar that shows them.
frmSearch* searchWindow()
{
    // Instance is asked again after Show, so callers get the window that is really there, or null,
    // which they must check.
    if (frmSearch* open = frmSearch::Instance())
        return open;
    if (frmSearch* search = frmSearch::Load())
        search->Show();
    return frmSearch::Instance();
}

qint32 currentViewId()
{
    // Index 0 means no current view. With four entries, indexes 1 to 3 give their wv_id and
    // anything else gives 0.
    return giCurWorkView > 0 && giCurWorkView < gaWorkViews.size() ? gaWorkViews.at(giCurWorkView).wv_id : 0;
}

} // namespace

void mpWorkView(bool bAdd)
{
    frmSearch* search = searchWindow();
    bool added = false;
    {
        frmWorkView dlg;
        dlg.bMode = bAdd;
        dlg.exec();
        if (dlg.bCancel)
            return;
        // The bar is rebuilt before the current view changes, and only when the dialog was not
        // cancelled.
        if (search)
            search->BuildWorkViewBar();
        // An add that inserted no view (the new one deleted again) leaves the
        // current view as it was, so that nothing is stored over it.
        if (bAdd && dlg.iNewID > 0) {
            giCurWorkView = dlg.iNewID;
            added = true;
        }
        if (search && search->lblWorkView && giCurWorkView > 0 && giCurWorkView < gaWorkViews.size()) {
            const WorkViewEntry& e = gaWorkViews.at(giCurWorkView);
            search->lblWorkView->setText(e.name + QStringLiteral(": ") + e.description);
        }
    }
    // Saving waits until the block has ended and the manager dialog is destroyed.
    if (added)
        mpWorkViewSave();
}

void mpWorkViewSave()
{
    // This cannot go round in circles: mpWorkView calls back only after setting giCurWorkView to a
    // new id above 0, so the second call passes this test.
    if (giCurWorkView <= 0) {
        mpWorkView(true);
        return;
    }
    if (frmSearch* search = searchWindow())
        search->SaveWorkViewGrid(currentViewId());
}

void mpWorkViewSelect()
{
    if (frmSearch* search = searchWindow())
        search->UpdateWorkViewGrid(currentViewId());
}

void mpListOpen()
{
    frmListOpen dlg;
    dlg.exec();
}

void InstallWorkViewDialogs()
{
    // On cancel the caller's columns stay as they were and false is returned.
    SearchDialogs::gColumnChooser = [](QWidget* owner, const QString& columnsOrig, QString& columns) {
        frmWorkViewSelect dlg(owner);
        dlg.sColumnOrig = columnsOrig;
        dlg.exec();
        if (dlg.bCancel)
            return false;
        columns = dlg.sColumns;
        return true;
    };
    SearchDialogs::gGroupManager = [](QWidget* owner) {
        frmWorkViewGP dlg(owner);
        dlg.exec();
        return !dlg.bCancel;
    };
}

void RegisterViewCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuWorkView"), []() { mpWorkView(false); });
    table.Set(QStringLiteral("mnuWorkViewAdd"), []() { mpWorkView(true); });
    table.Set(QStringLiteral("mnuWorkViewSave"), []() { mpWorkViewSave(); });
    table.Set(QStringLiteral("mnuWorkViewSelect"), []() { mpWorkViewSelect(); });
    table.Set(QStringLiteral("mnuWorkViewGP"), []() {
        if (frmSearch* search = searchWindow())
            search->mpGroupEdit();
    });
    table.Set(QStringLiteral("mnuListOpen"), []() { mpListOpen(); });
}

} // namespace modMenus
