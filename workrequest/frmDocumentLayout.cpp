// The controls of the work request window: seven tabs over the Issue and
// Print, Save and Close buttons.

#include "workrequest/frmDocument.h"

#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/TextLimits.h"
#include "widgets/ToolBarHost.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Hands back the same pointer with its own type, so a control can be created, named and assigned
// to its member in one expression. The name must be plain Latin-1 text.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A multi-line box that takes at most `maxLength` characters, typed or pasted.
QPlainTextEdit* memoBox(QWidget* parent, const char* name, int maxLength)
{
    auto* box = named(new QPlainTextEdit(parent), name);
    // QPlainTextEdit has no length limit of its own, unlike a single-line edit, so the limit has
    // to be attached separately.
    SetMemoLimit(box, maxLength);
    return box;
}

// Label and field on one row of a grid layout; the label is returned.
QLabel* addRow(QGridLayout* g, int row, const QString& label, QWidget* field, int col = 0, int span = 1)
{
    auto* l = new QLabel(label);
    // The buddy ties the label to its field: an ampersand in the label text would make a shortcut
    // that moves the focus to the field.
    l->setBuddy(field);
    g->addWidget(l, row, col);
    // The field lands one column right of its label, and span widens the field alone. With col 2
    // the label takes column 2 and the field column 3; with col 0 and span 2 the field covers
    // columns 1 and 2.
    g->addWidget(field, row, col + 1, 1, span);
    return l;
}

} // namespace

// Creates the controls and stores them in the window's members, so it has to run before anything
// that uses those members, such as ConnectLinkGrid with spdLinks. It attaches no signal handlers.
// It is meant for one call per window: a widget accepts one top-level layout, and a second run
// would replace the member pointers while the first controls still exist.
void frmDocument::buildLayout()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    SSTab1 = named(new QTabWidget(this), "SSTab1");
    // Stretch 1 gives spare height to the tabs; the button row added at the end has no stretch and
    // keeps its own height.
    outer->addWidget(SSTab1, 1);

    // Fields start as children of the window and move under their tab page or group box once a
    // layout that belongs to that widget takes them. The lookup flag sets the button style and
    // nothing more.
    auto text = [this](const char* name, bool lookup = false) {
        auto* f = named(new fpText(this), name);
        if (lookup)
            f->SetButtonStyle(fpField::LookupButton);
        return f;
    };
    auto label = [this](const char* name) { return named(new fpLabel(this), name); };
    // The mode decides whether the field takes a date alone or a date with a time.
    auto dateTime = [this](const char* name, fpDateTime::Mode mode) {
        auto* f = named(new fpDateTime(this), name);
        f->SetMode(mode);
        return f;
    };

    // --- " Work Request " -------------------------------------------------------
    {
        // The page is created without a parent; addTab at the end of the block hands it to the tab
        // widget, which then owns it. The other tabs follow the same pattern.
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        // This grid belongs to no widget yet, so the labels addRow creates for it have no parent
        // until the grid is added to the page's layout below.
        auto* g = new QGridLayout;
        fptReq = text("fptReq", true);
        fptEmail = text("fptEmail");
        fptPhone = text("fptPhone");
        fptEq = text("fptEq", true);
        fptEqDesc = label("fptEqDesc");
        fptProbType = text("fptProbType", true);
        fptProblemDesc = label("fptProblemDesc");
        addRow(g, 0, QStringLiteral("Requestor:"), fptReq);
        // Shares row 0 with the requestor: label in column 2, field in column 3.
        addRow(g, 0, QStringLiteral("E-Mail:"), fptEmail, 2);
        addRow(g, 1, QStringLiteral("Phone:"), fptPhone);
        addRow(g, 2, QStringLiteral("Equip. Code:"), fptEq);
        // The description stands right of its code field and fills columns 2 and 3, the same two
        // that the e-mail label and field use in row 0.
        g->addWidget(fptEqDesc, 2, 2, 1, 2);
        addRow(g, 3, QStringLiteral("Problem Type:"), fptProbType);
        g->addWidget(fptProblemDesc, 3, 2, 1, 2);
        // Adding the grid to the page's layout moves its labels and fields under the page. Without
        // this call the fields would stay loose children of the window, outside the tab.
        v->addLayout(g);

        auto* h = new QHBoxLayout;
        fraLocation = named(new QGroupBox(QStringLiteral("Location")), "fraLocation");
        // Given the group box as parent, this layout is active at once, so the fields added below
        // move into the box immediately.
        auto* lg = new QGridLayout(fraLocation);
        fptSite = text("fptSite", true);
        fptBldg = text("fptBldg", true);
        fptFloor = text("fptFloor", true);
        fptRoom = text("fptRoom", true);
        fptLocation = text("fptLocation");
        addRow(lg, 0, QStringLiteral("Site Code:"), fptSite);
        addRow(lg, 1, QStringLiteral("Building Code:"), fptBldg);
        addRow(lg, 2, QStringLiteral("Floor Code:"), fptFloor);
        addRow(lg, 3, QStringLiteral("Room Code:"), fptRoom);
        // The free-text location has its caption above it instead of beside it, so addRow does not
        // fit; both take the full width of the two columns.
        lg->addWidget(new QLabel(QStringLiteral("Other information about the location:")), 4, 0, 1, 2);
        lg->addWidget(fptLocation, 5, 0, 1, 2);
        h->addWidget(fraLocation);

        fraDescription = named(new QGroupBox(QStringLiteral("Description")), "fraDescription");
        auto* dl = new QVBoxLayout(fraDescription);
        txtDesc = memoBox(fraDescription, "txtDesc", 2000);
        dl->addWidget(txtDesc);
        // The description box takes the spare width, while the location box, added without
        // stretch, stays near its preferred width.
        h->addWidget(fraDescription, 1);
        // The stretch passes the page's spare height to this row, and so to the description memo;
        // the grid of fields above stays compact.
        v->addLayout(h, 1);
        SSTab1->addTab(page, QStringLiteral(" Work Request "));
    }

    // --- " Time Line " ----------------------------------------------------------
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        auto* request = new QGroupBox(QStringLiteral("Request"));
        auto* rg = new QGridLayout(request);
        // The status is an fpLabel, not an fpText, so the text helper cannot create it and its
        // lookup button is set by hand.
        fptStatus = named(new fpLabel(this), "fptStatus");
        fptStatus->SetButtonStyle(fpField::LookupButton);
        fptPri = text("fptPri");
        // The priority has spin buttons where other coded fields have the lookup button; the
        // separate push button created below goes in the column beside it.
        fptPri->SetButtonStyle(fpField::SpinButtons);
        fptPri->SetDigitsOnly(true);
        cmdBrowsePri = named(new QPushButton(QStringLiteral("...")), "cmdBrowsePri");
        cmdBrowsePri->setFixedWidth(28);
        // Despite its prefix this is an fpText, not a label widget like fptEqDesc, so it must be
        // handled through the fpText interface.
        lblPriDesc = text("lblPriDesc");
        // Span 2 makes the status as wide as the priority field and its button together, which
        // occupy columns 1 and 2 of the next row.
        addRow(rg, 0, QStringLiteral("Status:"), fptStatus, 0, 2);
        addRow(rg, 1, QStringLiteral("Priority:"), fptPri);
        rg->addWidget(cmdBrowsePri, 1, 2);
        rg->addWidget(lblPriDesc, 2, 1, 1, 2);
        g->addWidget(request, 0, 0);

        auto* dates = new QGroupBox(QStringLiteral("Date / Time"));
        auto* dg = new QGridLayout(dates);
        fpdRequested = dateTime("fpdRequested", fpDateTime::Mode::DateTime);
        fpdAssigned = dateTime("fpdAssigned", fpDateTime::Mode::DateTime);
        // The estimate is a date without a time, unlike the three other fields in this box.
        fpdEstCompletion = dateTime("fpdEstCompletion", fpDateTime::Mode::Date);
        fpdCompleted = dateTime("fpdCompleted", fpDateTime::Mode::DateTime);
        fptCompletedBy = text("fptCompletedBy", true);
        addRow(dg, 0, QStringLiteral("Requested:"), fpdRequested);
        addRow(dg, 1, QStringLiteral("Assigned:"), fpdAssigned);
        addRow(dg, 2, QStringLiteral("Estimated Completion:"), fpdEstCompletion);
        addRow(dg, 3, QStringLiteral("Completion:"), fpdCompleted);
        addRow(dg, 4, QStringLiteral("Completed By:"), fptCompletedBy);
        // Covers rows 0 and 1 of the right column, beside the Request box in row 0 and the
        // Assignment box in row 1. The Completion box then runs across both columns in row 2.
        g->addWidget(dates, 0, 1, 2, 1);

        auto* assignment = new QGroupBox(QStringLiteral("Assignment"));
        auto* ag = new QGridLayout(assignment);
        fptMaintDept = text("fptMaintDept", true);
        addRow(ag, 0, QStringLiteral("Maint. Department:"), fptMaintDept);
        g->addWidget(assignment, 1, 0);

        auto* completion = new QGroupBox(QStringLiteral("Completion"));
        auto* cg = new QGridLayout(completion);
        fptCause = text("fptCause", true);
        fptRepair = text("fptRepair", true);
        fpddCurMeter = named(new fpDoubleSingle(this), "fpddCurMeter");
        // Meter reading and down time both work with two decimals.
        fpddCurMeter->SetDecimals(2);
        fpdsDownTime = named(new fpDoubleSingle(this), "fpdsDownTime");
        fpdsDownTime->SetDecimals(2);
        addRow(cg, 0, QStringLiteral("Cause Type:"), fptCause);
        addRow(cg, 1, QStringLiteral("Repair Type:"), fptRepair);
        // Starts a second pair of columns in the same rows: labels in column 2, fields in column
        // 3, beside the cause and repair types.
        addRow(cg, 0, QStringLiteral("Current Meter:"), fpddCurMeter, 2);
        addRow(cg, 1, QStringLiteral("Down Time:"), fpdsDownTime, 2);
        // The down time field sits in column 3, so its unit goes in column 4 of the same row.
        cg->addWidget(new QLabel(QStringLiteral("(Hours)")), 1, 4);
        g->addWidget(completion, 2, 0, 1, 2);
        SSTab1->addTab(page, QStringLiteral(" Time Line "));
    }

    // --- " Resources " ----------------------------------------------------------
    {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        auto* g = new QGridLayout;
        fptTrade = text("fptTrade", true);
        addRow(g, 0, QStringLiteral("Primary Trade:"), fptTrade);
        // Column 2 holds nothing and soaks up the spare width, which keeps the trade field at the
        // left at its normal size.
        g->setColumnStretch(2, 1);
        v->addLayout(g);
        v->addWidget(new QLabel(QStringLiteral("Requests and Estimations:")));
        spdResources = named(new SpreadGrid(this), "spdResources");
        // Sizes the grid before the column types are set below; ClearSpreads and DisplaySpdRES
        // apply the same two constants again when a request is shown.
        spdResources->SetMaxCols(kResCols);
        spdResources->SetMaxRows(kResRows);
        // The estimate and cost stand right-aligned from the first text a new
        // row gets (its defaults, the cost, a detail dialog), as in the rows
        // loaded; a change of the cell makes it a number cell.
        SpreadGrid::CellType numberColumn = SpreadGrid::CellType::Edit();
        // Only the alignment differs from a plain edit cell. SetNumberCell later replaces the type
        // cell by cell with a real number type.
        numberColumn.align = Qt::AlignRight;
        spdResources->SetColCellType(rcEstimate, numberColumn);
        spdResources->SetColCellType(rcEstCost, numberColumn);
        v->addWidget(spdResources, 1);
        auto* hint = new QLabel(QStringLiteral("Double click to edit, right click to edit or delete entries."));
        v->addWidget(hint);
        SSTab1->addTab(page, QStringLiteral(" Resources "));
    }

    // --- " Financial " ----------------------------------------------------------
    {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        auto* charge = new QGroupBox(QStringLiteral("Charge to"));
        auto* cg = new QGridLayout(charge);
        fptDivision = text("fptDivision", true);
        fptDepartment = text("fptDepartment", true);
        fptAccountCode = text("fptAccountCode", true);
        addRow(cg, 0, QStringLiteral("Division:"), fptDivision);
        addRow(cg, 1, QStringLiteral("Department:"), fptDepartment);
        addRow(cg, 2, QStringLiteral("Account Code:"), fptAccountCode);
        v->addWidget(charge);
        auto* vendor = new QGroupBox(QStringLiteral("Vendor / PO"));
        auto* vg = new QGridLayout(vendor);
        fptVendor = text("fptVendor", true);
        fptPO = text("fptPO");
        addRow(vg, 0, QStringLiteral("Vendor:"), fptVendor);
        addRow(vg, 1, QStringLiteral("Primary PO:"), fptPO);
        v->addWidget(vendor);
        // Neither box has a stretch, so this spacer takes the remaining height and holds both at
        // the top of the page.
        v->addStretch(1);
        SSTab1->addTab(page, QStringLiteral(" Financial "));
    }

    // --- " Notes " --------------------------------------------------------------
    {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        // The two memos have different limits, 1000 characters for the notes and 1280 for the
        // completion notes; text moved from the second to the first may not fit.
        txtNotes = memoBox(page, "txtNotes", 1000);
        txtCFnotes = memoBox(page, "txtCFnotes", 1280);
        cmdCFNotes = named(new QPushButton(QStringLiteral("View Craftsperson Notes")), "cmdCFNotes");
        auto* l1 = new QLabel(QStringLiteral("Notes:"));
        // These labels stand above their memos instead of beside them in a grid, so the buddy that
        // addRow would set is set by hand.
        l1->setBuddy(txtNotes);
        v->addWidget(l1);
        v->addWidget(txtNotes, 1);
        auto* h = new QHBoxLayout;
        auto* l2 = new QLabel(QStringLiteral("Completion Notes:"));
        l2->setBuddy(txtCFnotes);
        h->addWidget(l2);
        // The spacer between label and button pushes the button to the right edge, above the
        // memo's corner.
        h->addStretch(1);
        h->addWidget(cmdCFNotes);
        v->addLayout(h);
        // Both memos have stretch 1, so they share the page's free height equally.
        v->addWidget(txtCFnotes, 1);
        SSTab1->addTab(page, QStringLiteral(" Notes "));
    }

    // --- " Links " --------------------------------------------------------------
    {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        auto* other = new QGroupBox(QStringLiteral("Other Linkages"));
        auto* og = new QGridLayout(other);
        fptWO = text("fptWO", true);
        // Work order numbers are digits only; the project code below takes other characters too.
        fptWO->SetDigitsOnly(true);
        cmdWONew = named(new QPushButton(QStringLiteral("New")), "cmdWONew");
        cmdOpen = named(new QPushButton(QStringLiteral("Open")), "cmdOpen");
        fptProject = text("fptProject", true);
        fptPMP = text("fptPMP");
        fptPMS = text("fptPMS");
        addRow(og, 0, QStringLiteral("Work Order:"), fptWO);
        // New and Open take columns 2 and 3 of the work order row, which is why the PM fields
        // below start at column 4.
        og->addWidget(cmdWONew, 0, 2);
        og->addWidget(cmdOpen, 0, 3);
        addRow(og, 1, QStringLiteral("Project Code:"), fptProject);
        // addRow returns the label, which is named and kept in a member so that the caption stays
        // reachable after the layout is built. Label and field take columns 4 and 5, clear of the
        // two buttons.
        lblPMcode = named(addRow(og, 0, QStringLiteral("PM Procedure:"), fptPMP, 4), "lblPMcode");
        lblPMsched = named(addRow(og, 1, QStringLiteral("PM Schedule:"), fptPMS, 4), "lblPMsched");
        v->addWidget(other);
        auto* images = new QGroupBox(QStringLiteral("Linked Images"));
        auto* il = new QVBoxLayout(images);
        spdLinks = named(new SpreadGrid(this), "spdLinks");
        // ConnectLinkGrid sets the same two sizes again before it gives the columns their headings
        // and types.
        spdLinks->SetMaxCols(kLinkCols);
        spdLinks->SetMaxRows(kLinkRows);
        il->addWidget(spdLinks, 1);
        il->addWidget(new QLabel(QStringLiteral("Double click to edit, right click to add, edit or delete entries.")));
        v->addWidget(images, 1);
        SSTab1->addTab(page, QStringLiteral(" Links "));
    }

    // --- "Other" ------------------------------------------------------------------
    {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        auto* g = new QGridLayout;
        fptReqAlt = text("fptReqAlt", true);
        fptEmailAlt = text("fptEmailAlt");
        fptPhoneAlt = text("fptPhoneAlt");
        addRow(g, 0, QStringLiteral("Alternate Requestor:"), fptReqAlt);
        addRow(g, 1, QStringLiteral("E-Mail:"), fptEmailAlt);
        addRow(g, 2, QStringLiteral("Phone:"), fptPhoneAlt);
        v->addLayout(g);
        auto* other = new QGroupBox(QStringLiteral("Other"));
        auto* og = new QGridLayout(other);
        fptOption1 = text("fptOption1");
        fptOption2 = text("fptOption2");
        // The captions of the two option fields are kept as members too, so their text can be
        // reached apart from the fields.
        lblOption1 = named(addRow(og, 0, QStringLiteral("Option 1:"), fptOption1), "lblOption1");
        lblOption2 = named(addRow(og, 1, QStringLiteral("Option 2:"), fptOption2), "lblOption2");
        v->addWidget(other);
        v->addStretch(1);
        // This title has no surrounding spaces, unlike the six before it, which matters to code
        // that compares tab texts.
        SSTab1->addTab(page, QStringLiteral("Other"));
    }

    // --- buttons ---------------------------------------------------------------------
    auto* buttons = new QHBoxLayout;
    // The leading spacer keeps the three buttons at the right edge.
    buttons->addStretch(1);
    cmdIssuePrint = named(new QPushButton(QStringLiteral("&Issue and Print"), this), "cmdIssuePrint");
    cmdSave = named(new QPushButton(QStringLiteral("&Save"), this), "cmdSave");
    cmdClose = named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    buttons->addWidget(cmdIssuePrint);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    outer->addLayout(buttons);

    // The grids' popup menu.
    atbWR = new ToolBarHost(this);
    atbWR->setObjectName(QStringLiteral("atbWR"));
    // rtcWR is the menu itself and the three buttons are its entries. The grid handlers show,
    // hide, enable and open them by these same texts, so a renamed id has to be changed there as
    // well.
    atbWR->AddTool(QStringLiteral("rtcWR"), ToolBarHost::ToolType::Menu, QStringLiteral("Work Resources"));
    atbWR->AddTool(QStringLiteral("mnuEdit"), ToolBarHost::ToolType::Button, QStringLiteral("Edit"));
    atbWR->AddTool(QStringLiteral("mnuView"), ToolBarHost::ToolType::Button, QStringLiteral("View"));
    atbWR->AddTool(QStringLiteral("mnuDelete"), ToolBarHost::ToolType::Button, QStringLiteral("Delete"));
    // The order of these calls is the order in the popup: Edit, View, a separator, Delete. An
    // entry hidden by a handler keeps its place for the next time it is shown.
    atbWR->MenuAppend(QStringLiteral("rtcWR"), QStringLiteral("mnuEdit"));
    atbWR->MenuAppend(QStringLiteral("rtcWR"), QStringLiteral("mnuView"));
    atbWR->MenuAppendSeparator(QStringLiteral("rtcWR"));
    atbWR->MenuAppend(QStringLiteral("rtcWR"), QStringLiteral("mnuDelete"));
}
