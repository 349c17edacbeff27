/*
 * Lets the user edit one routing rule over seven pages, holding the rule as plain strings in the
 * window's own members. The caller sets those strings after construction and before the first
 * show, because that show runs Form_Activate, which copies them into the controls and picks the
 * condition option. Lists such as origins, days and recipients are single strings with entries
 * parted by '|'. The navigation bar's events turn the hidden tabs; Finish runs StoreControls to
 * copy most controls back into the strings and accepts the dialog. Cancel and Escape go through
 * one confirmation, which sets bCancel.
 */
#include "mail/frmWizRouter.h"

#include "core/HelpLink.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "widgets/SSWizardNavBar.h"
#include "widgets/TextLimits.h"
#include "core/HelpPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One title per page, in page order. The leading blank only pads the coloured band; makePage trims
// it for the tab text.
const char* const kTitles[frmWizRouter::kPages] = {
    " Type of Rule", " Origination Point", " When to Initiate", " Conditions to Initiate", " Notify",
    " Upon Completion", "Finished!"};
// These captions are also the stored values: StoreControls writes the checked button's text to
// sType and LoadControls looks for the same text. The origin and recipient captions work the same
// way, so rewording one means that values stored earlier no longer find their box.
const char* const kTypes[] = {"Work Request", "Craftsperson Assignment"};
const char* const kOrigins[] = {"All Origins", "Ludrane", "Orlith Web Request", "Fenrow", "Other Origins"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// The position matters as much as the text. 0 is no condition, 1 to 5 each take one value in
// fptReq, and 6 takes the four location fields. Form_Activate selects by these numbers, while
// conditionValue compares the captions of 1 to 5, so a change here must be made in both.
const char* const kConditions[] = {"Any Condition", "Equipment Code", "Problem Type", "Specific Department",
                                   "Urgency", "Specific Requestor", "Specific Location:"};
const char* const kRecipients[] = {"Requestor", "Assigned Craftsperson(s)", "On-Call Craftsperson",
                                   "Assigned Vendor", "Other:"};
const char* const kLocations[] = {"Site Code:", "Building Code:", "Floor Code:", "Room Code:"};

// Turns the Latin-1 literals of the tables above into QStrings.
QString s(const char* text) { return QString::fromLatin1(text); }

// The picture on the left of every page: a request passing along a route of
// stops to the envelope of its notice.
QPixmap wizardPicture(const QSize& size)
{
    // A new pixmap holds undefined pixels until painted; the gradient below fills the whole of it
    // first.
    QPixmap pix(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, size.height());
    bg.setColorAt(0, QColor(0x1d, 0x3c, 0x6e));
    bg.setColorAt(1, QColor(0x2f, 0x8f, 0x8a));
    p.fillRect(pix.rect(), bg);
    const int w = size.width();
    const int h = size.height();
    // Points are fractions of the size, so the route scales with the picture. At 120 x 300 it
    // starts at (30, 36) and ends at (60, 246).
    QPainterPath route;
    route.moveTo(w * 0.25, h * 0.12);
    route.cubicTo(w * 0.95, h * 0.25, w * 0.05, h * 0.45, w * 0.7, h * 0.58);
    route.cubicTo(w * 1.0, h * 0.66, w * 0.2, h * 0.72, w * 0.5, h * 0.82);
    p.setPen(QPen(QColor(255, 255, 255, 170), 3, Qt::DashLine, Qt::RoundCap));
    p.drawPath(route);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(0xf2, 0xb1, 0x34));
    // The stops are placed by share of the route's length. None is put at its end, where the
    // envelope goes.
    for (qreal t : {0.0, 0.35, 0.65})
        p.drawEllipse(route.pointAtPercent(t), 7, 7);
    // The envelope has a fixed size but hangs from the route's end: at 120 x 300 it spans x 38 to
    // 82 from y 246, so the route meets the middle of its top edge at x 60. It is drawn last, over
    // the dashes.
    const QRectF env(w * 0.5 - 22, h * 0.82, 44, 30);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x1d, 0x3c, 0x6e), 2));
    p.drawRect(env);
    p.drawLine(env.topLeft(), QPointF(env.center().x(), env.center().y() + 2));
    p.drawLine(env.topRight(), QPointF(env.center().x(), env.center().y() + 2));
    return pix;
}

// Qt refuses to uncheck the checked button of an exclusive set, hence the detour. It covers only a
// button's own autoExclusive flag; for buttons in a QButtonGroup the group's exclusivity has to be
// lifted as well, as optCondition_Click does.
void setChecked(QAbstractButton* b, bool checked)
{
    // Radio buttons of a group: the checked one is cleared with the group's
    // exclusivity off for a moment.
    const bool exclusive = b->autoExclusive();
    b->setAutoExclusive(false);
    b->setChecked(checked);
    b->setAutoExclusive(exclusive);
}

} // namespace

// Builds the pages in order, since a page's number comes from its tab position. On each page the
// signals are connected before the default option is checked, so that the default's click handler
// sets the enabled states; the widgets which that handler touches must therefore exist by then.
frmWizRouter::frmWizRouter(QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("routing-rules.html"));
    setObjectName(QStringLiteral("frmWizRouter"));
    setWindowTitle(QStringLiteral("Tavrin Router Wizard"));
    // No control box: the wizard is left through Finish or Cancel only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    SSActiveTabs1 = new QTabWidget(this);
    SSActiveTabs1->setObjectName(QStringLiteral("SSActiveTabs1"));
    SSActiveTabs1->tabBar()->hide();   // the pages are turned by the navigation bar
    SSActiveTabs1->setDocumentMode(true);

    // Page 1
    {
        QWidget* page = makePage(1, s(kTitles[0]));
        // The cast holds because makePage gives each page a QVBoxLayout, with the title band
        // already in it.
        auto* v = static_cast<QVBoxLayout*>(page->layout());
        v->addWidget(new QLabel(QStringLiteral("Choose the type of action that would trigger this rule."), page));
        v->addWidget(new QLabel(QStringLiteral("Upon creation of a new..."), page));
        for (int i = 0; i < 2; ++i) {
            optType[i] = new QRadioButton(s(kTypes[i]), page);
            optType[i]->setObjectName(QStringLiteral("optType%1").arg(i));
            v->addWidget(optType[i]);
        }
        optType[0]->setChecked(true);
        optType[1]->setEnabled(false);
        v->addStretch();
    }
    // Page 2
    {
        QWidget* page = makePage(2, s(kTitles[1]));
        auto* v = static_cast<QVBoxLayout*>(page->layout());
        v->addWidget(new QLabel(QStringLiteral("Choose where (at what point) this rule is triggered:"), page));
        for (int i = 0; i < 5; ++i) {
            chkOrigin[i] = new QCheckBox(s(kOrigins[i]), page);
            chkOrigin[i]->setObjectName(QStringLiteral("chkOrigin%1").arg(i));
            // Only "Orlith Web Request" can be ticked by the user at first. A disabled box can
            // still be checked from code, so LoadControls shows the other origins of a stored rule
            // too.
            chkOrigin[i]->setEnabled(i == 2);
            v->addWidget(chkOrigin[i]);
            connect(chkOrigin[i], &QCheckBox::toggled, this, [this, i]() { chkOrigin_Click(i); });
        }
        v->addStretch();
    }
    // Page 3
    {
        QWidget* page = makePage(3, s(kTitles[2]));
        auto* v = static_cast<QVBoxLayout*>(page->layout());
        optWhen[0] = new QRadioButton(QStringLiteral("Anytime"), page);
        optWhen[1] = new QRadioButton(QStringLiteral("Specific Time / Days:"), page);
        v->addWidget(optWhen[0]);
        v->addWidget(optWhen[1]);
        auto* times = new QHBoxLayout;
        times->addSpacing(20);
        lblBetween = new QLabel(QStringLiteral("Between:"), page);
        lblAnd = new QLabel(QStringLiteral("and"), page);
        fpdtRequested1 = new fpDateTime(page);
        fpdtRequested2 = new fpDateTime(page);
        times->addWidget(lblBetween);
        times->addWidget(fpdtRequested1);
        times->addWidget(lblAnd);
        times->addWidget(fpdtRequested2);
        times->addStretch();
        v->addLayout(times);
        int i = 1;
        // Both fields are set up alike. The index, 1 then 2, is copied into a constant because the
        // lambda must keep this field's number after i has moved on.
        for (fpDateTime* t : {fpdtRequested1, fpdtRequested2}) {
            t->setObjectName(QStringLiteral("fpdtRequested%1").arg(i));
            t->SetMode(fpDateTime::Mode::Time);
            t->SetValue(QDateTime(fpDateTime::kTimeDate, QTime(0, 0)));   // "12:00 AM"
            t->setMinimumWidth(100);
            const int index = i++;
            connect(t, &fpField::LostFocus, this, [this, index]() { fpdtRequested_LostFocus(index); });
        }
        lblOn = new QLabel(QStringLiteral("On..."), page);
        lblOn->setEnabled(false);
        v->addWidget(lblOn);
        auto* days = new QGridLayout;
        days->setColumnMinimumWidth(0, 20);
        for (int d = 0; d < 7; ++d) {
            chkDOW[d] = new QCheckBox(s(kDays[d]), page);
            chkDOW[d]->setObjectName(QStringLiteral("chkDOW%1").arg(d));
            // Fills downwards, four to a column: Sunday (0) to Wednesday (3) in grid column 1,
            // Thursday (4) to Saturday (6) in column 2. Grid column 0 is the 20 pixel indent.
            days->addWidget(chkDOW[d], d % 4, 1 + d / 4);
            connect(chkDOW[d], &QCheckBox::toggled, this, [this, d]() { chkDOW_Click(d); });
        }
        v->addLayout(days);
        chkWeekendAnytime = new QCheckBox(QStringLiteral("(Any time-of-day on the weekend)"), page);
        chkWeekendAnytime->setObjectName(QStringLiteral("chkWeekendAnytime"));
        v->addWidget(chkWeekendAnytime);
        v->addStretch();
        for (int w = 0; w < 2; ++w) {
            optWhen[w]->setObjectName(QStringLiteral("optWhen%1").arg(w));
            // A change of choice makes both radio buttons emit toggled; the test on `on` lets only
            // the newly selected one run the handler.
            connect(optWhen[w], &QRadioButton::toggled, this, [this, w](bool on) {
                if (on)
                    optWhen_Click(w);
            });
        }
        // Runs optWhen_Click, which greys the time fields for "Anytime".
        optWhen[0]->setChecked(true);
        weekendRule();
    }
    // Page 4
    {
        QWidget* page = makePage(4, s(kTitles[3]));
        auto* v = static_cast<QVBoxLayout*>(page->layout());
        auto* first = new QGroupBox(page);
        fraCondition = first;
        auto* g = new QGridLayout(first);
        // The first six options exclude each other through this group. The seventh stays outside
        // it, so selecting it does not clear them by itself; optCondition_Click does that.
        m_conditionGroup = new QButtonGroup(this);
        for (int i = 0; i < 6; ++i) {
            optCondition[i] = new QRadioButton(s(kConditions[i]), first);
            optCondition[i]->setEnabled(i == 0);
            m_conditionGroup->addButton(optCondition[i], i);
            // Fills downwards, three to a column: "Problem Type" (2) lands in row 2 of column 0,
            // "Specific Department" (3) in row 0 of column 1.
            g->addWidget(optCondition[i], i % 3, i / 3);
        }
        lblReq = new QLabel(first);
        lblReq->setObjectName(QStringLiteral("lblReq"));
        QFont bold = lblReq->font();
        bold.setBold(true);
        lblReq->setFont(bold);
        fptReq = new fpText(first);
        fptReq->setObjectName(QStringLiteral("fptReq"));
        fptReq->SetButtonStyle(fpField::LookupButton);
        fptReq->setEnabled(false);
        g->addWidget(lblReq, 3, 0);
        g->addWidget(fptReq, 3, 1);
        v->addWidget(first);

        auto* second = new QGroupBox(page);
        fraLocation = second;
        auto* l = new QGridLayout(second);
        optCondition[6] = new QRadioButton(s(kConditions[6]), second);
        optCondition[6]->setAutoExclusive(false);   // a group of its own, cleared by the others
        l->addWidget(optCondition[6], 0, 0, 1, 2);
        fptSite = new fpText(second);
        fptBldg = new fpText(second);
        fptFloor = new fpText(second);
        fptRoom = new fpText(second);
        const std::array<fpText*, 4> fields = {fptSite, fptBldg, fptFloor, fptRoom};
        const char* const names[] = {"fptSite", "fptBldg", "fptFloor", "fptRoom"};
        for (int i = 0; i < 4; ++i) {
            lblLocation[i] = new QLabel(s(kLocations[i]), second);
            lblLocation[i]->setEnabled(false);
            fields[i]->setObjectName(s(names[i]));
            fields[i]->SetButtonStyle(fpField::LookupButton);
            fields[i]->setEnabled(false);
            l->addWidget(lblLocation[i], 1 + i, 0);
            l->addWidget(fields[i], 1 + i, 1);
        }
        v->addWidget(second);
        v->addStretch();
        for (int i = 0; i < 7; ++i) {
            optCondition[i]->setObjectName(QStringLiteral("optCondition%1").arg(i));
            connect(optCondition[i], &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    optCondition_Click(i);
            });
        }
        // Runs optCondition_Click(0), so sAnyCondition is "True" once the constructor returns. A
        // caller whose rule has a specific condition must overwrite it, or Form_Activate stops at
        // "Any Condition" without looking at the other values.
        optCondition[0]->setChecked(true);
        // A disabled group box disables its contents whatever their own setting. The options and
        // fields then only display the rule: selecting from code still works, but enabling a field
        // inside has no effect until its box is enabled.
        fraCondition->setEnabled(false);
        fraLocation->setEnabled(false);
    }
    // Page 5
    {
        QWidget* page = makePage(5, s(kTitles[4]));
        auto* v = static_cast<QVBoxLayout*>(page->layout());
        for (int i = 0; i < 5; ++i) {
            chkNotify[i] = new QCheckBox(s(kRecipients[i]), page);
            chkNotify[i]->setObjectName(QStringLiteral("chkNotify%1").arg(i));
            // The user can tick only "On-Call Craftsperson" and "Other:"; the rest can be checked
            // only by loading a rule.
            chkNotify[i]->setEnabled(i == 2 || i == 4);
            connect(chkNotify[i], &QCheckBox::toggled, this, [this, i]() { chkNotify_Click(i); });
        }
        for (int i = 0; i < 4; ++i)
            v->addWidget(chkNotify[i]);
        auto* other = new QHBoxLayout;
        other->addWidget(chkNotify[4]);
        txtOther = new QLineEdit(page);
        txtOther->setObjectName(QStringLiteral("txtOther"));
        txtOther->setEnabled(false);
        other->addWidget(txtOther, 1);
        v->addLayout(other);
        auto* line = new QFrame(page);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        v->addWidget(line);
        auto* copies = new QGridLayout;
        txtCC = new QLineEdit(page);
        txtCC->setObjectName(QStringLiteral("txtCC"));
        txtBCC = new QLineEdit(page);
        txtBCC->setObjectName(QStringLiteral("txtBCC"));
        copies->addWidget(new QLabel(QStringLiteral("CC:"), page), 0, 0);
        copies->addWidget(txtCC, 0, 1);
        copies->addWidget(new QLabel(QStringLiteral("BCC:"), page), 1, 0);
        copies->addWidget(txtBCC, 1, 1);
        v->addLayout(copies);
        for (QLineEdit* e : {txtOther, txtCC, txtBCC})
            SetLineLimit(e, kMaxNotifyText);
        v->addStretch();
    }
    // Page 6
    {
        QWidget* page = makePage(6, s(kTitles[5]));
        auto* v = static_cast<QVBoxLayout*>(page->layout());
        optComplete[0] = new QRadioButton(QStringLiteral("Do Nothing"), page);
        optComplete[1] = new QRadioButton(QStringLiteral("Launch Rule:"), page);
        optComplete[1]->setEnabled(false);
        v->addWidget(optComplete[0]);
        v->addWidget(optComplete[1]);
        auto* no = new QHBoxLayout;
        no->addSpacing(20);
        no->addWidget(new QLabel(QStringLiteral("No:"), page));
        cboLaunchRule = new QComboBox(page);
        cboLaunchRule->setObjectName(QStringLiteral("cboLaunchRule"));
        cboLaunchRule->setEditable(true);
        cboLaunchRule->setEnabled(false);
        cboLaunchRule->setMinimumWidth(80);
        no->addWidget(cboLaunchRule);
        no->addStretch();
        v->addLayout(no);
        v->addStretch();
        for (int i = 0; i < 2; ++i) {
            optComplete[i]->setObjectName(QStringLiteral("optComplete%1").arg(i));
            connect(optComplete[i], &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    optComplete_Click(i);
            });
        }
        // Runs optComplete_Click, which keeps the rule number box disabled for "Do Nothing".
        optComplete[0]->setChecked(true);
    }
    // Page 7
    {
        QWidget* page = makePage(7, s(kTitles[6]));
        auto* v = static_cast<QVBoxLayout*>(page->layout());
        v->addWidget(new QLabel(QStringLiteral("Select 'Finish' to complete this wizard."), page));
        auto* after = new QLabel(QStringLiteral("Depending on what options where selected, other screens or dialog "
                                                "boxes may show after you click \"Finish'."),
                                 page);
        after->setWordWrap(true);
        v->addWidget(after);
        v->addStretch();
    }
    buildCodeFields();

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgWizard"));
    picture->setPixmap(wizardPicture(QSize(120, 300)));
    picture->setAlignment(Qt::AlignTop);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(SSActiveTabs1, 1);

    SSWizardNavBar1 = new SSWizardNavBar(this);
    SSWizardNavBar1->setObjectName(QStringLiteral("SSWizardNavBar1"));
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(SSWizardNavBar1);
    connect(SSWizardNavBar1, &SSWizardNavBar::OnNavButton, this, &frmWizRouter::SSWizardNavBar1_OnNavButton);

    // Loading: the bar sets Back, Next and Finish from page 1.
    SSActiveTabs1->setCurrentIndex(0);
    SSWizardNavBar1->SetNavigationMode(0);
    SSWizardNavBar1->SetTabControl(SSActiveTabs1);
    // Tells the first Form_Activate to choose the condition option from the rule's values.
    m_firstActivation = true;
    // A fixed dialog border, as large as the fullest page needs.
    setFixedSize(sizeHint().expandedTo(QSize(560, 400)));
}

frmWizRouter::~frmWizRouter() = default;

// Adds the next tab, headed by its title band, and returns it for the caller to fill. `page`
// counts from 1 and only names and files the label; the tab's position comes from the order of the
// calls, so page n must be the nth call.
QWidget* frmWizRouter::makePage(int page, const QString& title)
{
    auto* w = new QWidget(SSActiveTabs1);
    auto* v = new QVBoxLayout(w);
    auto* band = new QLabel(title, w);
    band->setObjectName(QStringLiteral("lblTitle%1").arg(page));
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark));        // the button shadow
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Light));   // the button highlight
    band->setPalette(pal);
    band->setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    band->setFont(font);
    band->setMinimumHeight(24);
    v->addWidget(band);
    lblTitle[page - 1] = band;
    SSActiveTabs1->addTab(w, title.trimmed());
    return w;
}

// Pages count from 1, tab indexes from 0.
int frmWizRouter::Page() const { return SSActiveTabs1->currentIndex() + 1; }

void frmWizRouter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring and loading belong to the first show only. Hiding and showing the window again
    // keeps its position and whatever the user has entered.
    if (!m_shown) {
        m_shown = true;
        if (QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
        Form_Activate();
    }
}

// --- activation and the rule values ----------------------------------------------------

void frmWizRouter::Form_Activate()
{
    // Rebuilds the list from sRuleNos; "3||7" gives the two entries 3 and 7. This has to come
    // before LoadControls, because clearing the box and resetting its index also empty its edit
    // text, where LoadControls puts the stored rule number.
    cboLaunchRule->clear();
    for (const QString& n : sRuleNos.split(QLatin1Char('|')))
        if (!n.isEmpty())
            cboLaunchRule->addItem(n);
    cboLaunchRule->setCurrentIndex(-1);   // no rule to launch until one is chosen
    LoadControls();
    // A later call refreshes the controls but leaves the condition option as it stands.
    if (!m_firstActivation)
        return;
    fptReq->SetText(QString());
    struct Choice {
        const QString* value;
        int option;
        const char* label;
    };
    // The order is the precedence: the first value that is not empty wins. With both sUrgency and
    // sEquipmentCode filled, Urgency is selected, though its option number is higher.
    const Choice choices[] = {{&sProblemType, 2, "Problem Type"},
                              {&sUrgency, 4, "Urgency"},
                              {&sEquipmentCode, 1, "Equipment Code"},
                              {&sDepartment, 3, "Department"},
                              {&sRequestor, 5, "Requestor"}};
    bool chosen = false;
    if (sAnyCondition == QLatin1String("True")) {
        // The label is set here because optCondition_Click does not write it for option 0, and
        // does not even run when that option is already checked.
        lblReq->setText(QStringLiteral("Any Condition"));
        setCondition(0);
        chosen = true;
    }
    for (const Choice& c : choices) {
        if (chosen)
            break;
        if (c.value->isEmpty())
            continue;
        lblReq->setText(s(c.label));
        fptReq->SetText(*c.value);
        // If this changes the selection, optCondition_Click runs, sets sAnyCondition to "False"
        // and writes label and value again from the option's caption. "Department" thus becomes
        // "Specific Department".
        setCondition(c.option);
        chosen = true;
    }
    // The location counts only when no single value was found; one filled code out of the four is
    // enough. LoadControls has already put the codes into their fields.
    if (!chosen && !(sBuildingCode.isEmpty() && sSiteCode.isEmpty() && sFloorCode.isEmpty() && sRoomCode.isEmpty())) {
        setCondition(6);
        chosen = true;
    }
    if (!chosen) {
        lblReq->setText(QStringLiteral("Any Condition"));
        setCondition(0);
    }
    m_firstActivation = false;
}

void frmWizRouter::setCondition(int index)
{
    // Selecting an option that is not yet selected runs its click behaviour.
    if (!optCondition[index]->isChecked())
        optCondition[index]->setChecked(true);
}

// Copies the rule's strings into the controls. For most values an empty string leaves the control
// as it is, so the constructor's defaults stand for a new rule. Type, origins and recipients are
// only ever switched on here, not off. The checks fire the click handlers, which set the enabled
// states.
void frmWizRouter::LoadControls()
{
    if (!sType.isEmpty())
        for (QRadioButton* b : optType)
            if (b->text() == sType)
                b->setChecked(true);
    if (!sOrigins.isEmpty()) {
        const QStringList entries = sOrigins.split(QLatin1Char('|'));
        for (QCheckBox* b : chkOrigin)
            if (entries.contains(b->text()))
                b->setChecked(true);
    }
    // An empty value leaves the field's time ("12:00 AM" at first); one that
    // is no time is refused by the field, which keeps its time.
    if (!sRequested1.isEmpty())
        fpdtRequested1->SetText(sRequested1);
    if (!sRequested2.isEmpty())
        fpdtRequested2->SetText(sRequested2);
    if (sWhen == QLatin1String("Anytime"))
        optWhen[0]->setChecked(true);
    else if (sWhen == QLatin1String("Specific"))
        optWhen[1]->setChecked(true);
    if (!sRequestedDays.isEmpty()) {
        const QStringList entries = sRequestedDays.split(QLatin1Char('|'));
        // The position decides the day, the number only whether it is chosen: any value above -1
        // checks the box. "-1|1|2|3|4|5|-1" is Monday to Friday, and a shorter list leaves the
        // remaining days unchecked.
        for (int d = 0; d < 7; ++d) {
            // A missing entry, or one that is no number, is a day not chosen.
            bool found = false;
            const double v = d < entries.size() ? modZTQ::Val(entries[d], &found) : -1;
            chkDOW[d]->setChecked(found && v > -1);
        }
    }
    // Must follow the days. Each day that changes runs weekendRule, so with the flag set first and
    // only Monday and Saturday chosen, Monday's change would clear it before Saturday was checked.
    if (!sRequestedWeekend.isEmpty())
        chkWeekendAnytime->setChecked(sRequestedWeekend.trimmed() == QLatin1String("1"));
    fptSite->SetText(sSiteCode);
    fptBldg->SetText(sBuildingCode);
    fptFloor->SetText(sFloorCode);
    fptRoom->SetText(sRoomCode);
    if (!sNotify.isEmpty()) {
        const QStringList entries = sNotify.split(QLatin1Char('|'));
        for (QCheckBox* b : chkNotify)
            for (const QString& e : entries)
                if (b->text().contains(e))
                    b->setChecked(true);
    }
    txtOther->setText(sNotifyOther);
    txtCC->setText(sNotifyCC);
    txtBCC->setText(sNotifyBCC);
    if (!sLaunchUponCompletion.isEmpty()) {
        // Set as edit text, so a rule number that is not in the list is still shown. Checking the
        // option then enables the box.
        cboLaunchRule->setEditText(sLaunchUponCompletion);
        optComplete[1]->setChecked(true);
    }
    // Needed even though the day boxes call it: a day whose state did not change emits no signal,
    // and the flag may have been loaded without a weekend day.
    weekendRule();
}

// Copies the controls back into the strings, in the form LoadControls reads. It tests whether
// boxes are checked, not whether they are enabled, so loaded choices that the user cannot change
// are kept. The condition and location values are not written here; optCondition_Click keeps
// sAnyCondition up to date.
void frmWizRouter::StoreControls()
{
    for (QRadioButton* b : optType)
        if (b->isChecked())
            sType = b->text();
    QStringList origins;
    for (QCheckBox* b : chkOrigin)
        if (b->isChecked())
            origins << b->text();
    sOrigins = origins.join(QLatin1Char('|'));
    // "Anytime" drops both times, including any that fpdtRequested_LostFocus has stored.
    if (optWhen[0]->isChecked()) {
        sWhen = QStringLiteral("Anytime");
        sRequested1.clear();
        sRequested2.clear();
    } else {
        sWhen = QStringLiteral("Specific");
        sRequested1 = fpdtRequested1->Text();
        sRequested2 = fpdtRequested2->Text();
    }
    QStringList days;
    // Writes seven entries, one per position: only Monday and Friday chosen gives
    // "-1|1|-1|-1|-1|5|-1".
    for (int d = 0; d < 7; ++d)
        days << (chkDOW[d]->isChecked() ? QString::number(d) : QStringLiteral("-1"));
    sRequestedDays = days.join(QLatin1Char('|'));
    sRequestedWeekend = chkWeekendAnytime->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    QStringList notify;
    for (QCheckBox* b : chkNotify)
        if (b->isChecked())
            notify << b->text();
    // "On-Call Craftsperson" and "Other:" become "On-Call Craftsperson|Other".
    sNotify = notify.join(QLatin1Char('|')).remove(QLatin1Char(':'));
    // Only the last recipient's caption contains "Other", so this tells whether that box is
    // checked. If not, its text is dropped from both the rule and the field.
    if (sNotify.contains(QLatin1String("Other"))) {
        sNotifyOther = txtOther->text();
    } else {
        sNotifyOther.clear();
        txtOther->clear();
    }
    sNotifyCC = txtCC->text();
    sNotifyBCC = txtBCC->text();
    // Takes the edit text, so a typed number counts as well as a listed one. With "Do Nothing"
    // selected, a number left in the box is ignored.
    sLaunchUponCompletion = optComplete[1]->isChecked() ? cboLaunchRule->currentText() : QString();
}

QString frmWizRouter::SelectedConditionCaption() const
{
    for (QRadioButton* b : optCondition)
        if (b->isChecked())
            return b->text();
    return QString();
}

// Finds the string behind a single-value condition. Expects the option's own caption, so the short
// label "Department" used by Form_Activate would not match. Returns null for "Any Condition",
// "Specific Location:" and an empty caption; otherwise the pointer is to a member of this window
// and lasts only as long as it does.
QString* frmWizRouter::conditionValue(const QString& caption)
{
    if (caption == QLatin1String("Problem Type"))
        return &sProblemType;
    if (caption == QLatin1String("Urgency"))
        return &sUrgency;
    if (caption == QLatin1String("Equipment Code"))
        return &sEquipmentCode;
    if (caption == QLatin1String("Specific Department"))
        return &sDepartment;
    if (caption == QLatin1String("Specific Requestor"))
        return &sRequestor;
    return nullptr;
}

// --- control behaviour -----------------------------------------------------------------

void frmWizRouter::chkOrigin_Click(int index)
{
    // Only "All Origins" affects the other boxes. It greys them but leaves their ticks, so
    // StoreControls still lists them beside "All Origins".
    if (index != 0)
        return;
    const bool all = chkOrigin[0]->isChecked();
    for (int i = 1; i < 5; ++i)
        chkOrigin[i]->setEnabled(!all);
}

// Reads the buttons instead of the index. Only the time range follows the choice; the day boxes
// can be set with "Anytime" too.
void frmWizRouter::optWhen_Click(int)
{
    const bool specific = optWhen[1]->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblBetween, lblAnd, fpdtRequested1, fpdtRequested2})
        w->setEnabled(specific);
}

// Stores the time as soon as the field is left, not just on Finish. Index 1 is the start of the
// range, 2 its end.
void frmWizRouter::fpdtRequested_LostFocus(int index)
{
    (index == 1 ? sRequested1 : sRequested2) = (index == 1 ? fpdtRequested1 : fpdtRequested2)->Text();
}

// "Any time-of-day on the weekend" means something only while Sunday (0) or Saturday (6) is
// chosen. Unchecking one of them keeps the flag as long as the other remains; when both are gone
// it is cleared and greyed, so StoreControls writes "0".
void frmWizRouter::weekendRule()
{
    const bool weekend = chkDOW[0]->isChecked() || chkDOW[6]->isChecked();
    if (!weekend)
        chkWeekendAnytime->setChecked(false);
    chkWeekendAnytime->setEnabled(weekend);
}

void frmWizRouter::chkDOW_Click(int) { weekendRule(); }

void frmWizRouter::chkNotify_Click(int index)
{
    if (index == 4)
        txtOther->setEnabled(chkNotify[4]->isChecked());
}

void frmWizRouter::optComplete_Click(int)
{
    cboLaunchRule->setEnabled(optComplete[1]->isChecked());
}

void frmWizRouter::setLocationEnabled(bool enabled)
{
    for (QLabel* l : lblLocation)
        l->setEnabled(enabled);
    for (fpText* f : {fptSite, fptBldg, fptFloor, fptRoom})
        f->setEnabled(enabled);
}

// Runs when an option becomes selected, never when one is cleared, so the clearing done below
// cannot call it again. sAnyCondition is kept as the text "True" or "False", which Form_Activate
// compares.
void frmWizRouter::optCondition_Click(int index)
{
    if (index == 0) {
        sAnyCondition = QStringLiteral("True");
        fptReq->SetText(QString());
        fptReq->setEnabled(false);
    } else if (index < 6) {
        sAnyCondition = QStringLiteral("False");
        fptReq->setEnabled(true);
        setLocationEnabled(false);
        setChecked(optCondition[6], false);
        const QString caption = SelectedConditionCaption();
        lblReq->setText(caption);
        // Brings back the value stored for this condition, in place of the text shown for the
        // previous one.
        if (const QString* value = conditionValue(caption))
            fptReq->SetText(*value);
    } else {
        sAnyCondition = QStringLiteral("False");
        // While the group is exclusive, Qt keeps one of its buttons checked, so clearing all six
        // needs the exclusivity lifted. It is restored afterwards so that the six exclude each
        // other again.
        m_conditionGroup->setExclusive(false);
        for (int i = 0; i < 6; ++i)
            setChecked(optCondition[i], false);
        m_conditionGroup->setExclusive(true);
        lblReq->clear();
        fptReq->SetText(QString());
        fptReq->setEnabled(false);
        setLocationEnabled(true);
    }
}

// --- navigation ------------------------------------------------------------------------

void frmWizRouter::SSWizardNavBar1_OnNavButton(int& button)
{
    // Read before the page is turned, so the tests on `page` below concern the page being left.
    const int page = Page();
    switch (button) {
    case SSWizardNavBar::Help:
        HelpLink::OpenContext(this, kHelpContext);
        break;
    case SSWizardNavBar::Back:
        if (page == 1)
            break;
        // Page numbers are one above tab indexes: from page 3, Back sets index 1 (page 2) and Next
        // sets index 3 (page 4).
        SSActiveTabs1->setCurrentIndex(page - 2);
        // Leaving page 2 arrives at page 1, where there is nothing to go back to.
        if (page == 2) {
            SSWizardNavBar1->EnableNavButton(SSWizardNavBar::Back, false);
            SSWizardNavBar1->EnableNavButton(SSWizardNavBar::Next, true);
        } else if (page == 7) {
            SSWizardNavBar1->EnableNavButton(SSWizardNavBar::Back, true);
            SSWizardNavBar1->EnableNavButton(SSWizardNavBar::Next, true);
        }
        break;
    case SSWizardNavBar::Next:
        if (page == kPages)
            break;
        SSActiveTabs1->setCurrentIndex(page);
        if (page == 1) {
            // Leaving page 1: from here on there is a page to return to.
            SSWizardNavBar1->EnableNavButton(SSWizardNavBar::Back, true);
        } else if (page == 6) {
            // Leaving page 6 arrives at the last page, where Finish takes over from Next.
            SSWizardNavBar1->EnableNavButton(SSWizardNavBar::Next, false);
            SSWizardNavBar1->EnableNavButton(SSWizardNavBar::Finish, true);
        }
        break;
    case SSWizardNavBar::Finish:
        // Must come before accept(), which closes the dialog; the caller then reads the strings.
        StoreControls();
        accept();
        break;
    case SSWizardNavBar::Cancel:
        askCancel();
        break;
    default:
        break;
    }
}

// Any answer but Yes leaves the wizard open as it was. After Yes the strings may already differ
// from what the caller set, since times and sAnyCondition are stored while the user works, so they
// should be used only when the dialog was accepted.
void frmWizRouter::askCancel()
{
    platform::MessageRequest req;
    req.kind = QStringLiteral("AskUser");
    req.title = windowTitle();
    req.text = QStringLiteral("Are you sure you want to cancel the wizard?");
    platform::applyStyleFlags(req, platform::MB_YESNO | platform::MB_ICONASTERISK);
    if (platform::showMessageBox(req) != platform::IDYES)
        return;
    bCancel = true;
    // Calls done() directly because reject() is overridden to come back here and would ask the
    // question again.
    done(QDialog::Rejected);
}

// QDialog calls this for Escape and for a close request, so both ask the same question as the
// Cancel button.
void frmWizRouter::reject() { askCancel(); }
