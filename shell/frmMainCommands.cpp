// The commands of the main window that open a window of their own or act on
// the active document: Add Problem Description Code, Send Email and the
// search window's Clear commands.

#include "core/ChildForm.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "mail/modEmail.h"
#include "search/frmSearch.h"
#include "shell/frmMain.h"

#include <QPlainTextEdit>

void frmMain::mpProblemType()
{
    ChildForm* child = ActiveChild();
    if (!child)
        return;
    QPlainTextEdit* desc = child->DescBox();   // a window without one ends the command
    frmLookup dlg(this);
    CodeLookup::TwoColumns("Add Problem Type Description Code", "probtype", "prob_type", "prob_type;Problem Type",
                           "description;Description")
        .ApplyTo(dlg);
    dlg.exec();
    if (dlg.bCancel || !desc)
        return;
    if (desc->toPlainText().trimmed().isEmpty())
        desc->setPlainText(dlg.sReturnS2);
    else
        desc->setPlainText(desc->toPlainText() + QStringLiteral("\r\n") + dlg.sReturnS2);
}

void frmMain::SendEmail()
{
    // The demo refusal and the compose window of the e-mail type.
    modEmail::ComposeBlankMessage();
}

void frmMain::mpClearSelection()
{
    if (frmSearch* search = frmSearch::Instance())
        search->ClearSearchCriteria();
}

void frmMain::mpClearResults()
{
    if (frmSearch* search = frmSearch::Instance())
        search->ClearSearchResults();
}
