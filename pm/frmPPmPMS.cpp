/*
 * Lets the user edit one equipment schedule and refuses to close with OK until the entries can be
 * stored. The constructor builds the fields, FillFromRow loads them from a row already read into a
 * query slot, and Fields hands the values back; storing them is left to the caller. Each date
 * field holds its date apart from the text it shows, so typed text counts only after Take has run.
 * cmdOK_Click therefore takes the dates first, then checks the first date, the procedure and the
 * numbers in turn, and clears bCancel only when all have passed.
 */
#include "pm/frmPPmPMS.h"

#include "core/clsDB.h"
#include "core/modZTQ.h"
#include "dialogs/CodeFields.h"
#include "pm/CorvikData.h"
#include "platform/regional.h"
#include "platform/text.h"
#include "widgets/DialogButtonRow.h"
#include "core/HelpPages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// --- fpScheduleDate -------------------------------------------------------------------

fpScheduleDate::fpScheduleDate(QWidget* parent) : fpText(parent)
{
    // Ten characters hold the longest accepted form, such as 03/05/2024.
    SetMaxLength(10);
    // The text is taken when the field is left and when Enter is pressed in it.
    connect(edit(), &QLineEdit::textEdited, this, [this]() { m_typed = true; });
}

// Qt emits textEdited only for the user's own edits, so the SetText here does not mark the field
// as typed. The flag matters because the shown year has two digits: 03/05/1949 appears as
// 03/05/49, and reading that back would give 2049.
void fpScheduleDate::SetDate(const QDate& date)
{
    m_date = date;
    m_typed = false;
    SetText(date.isValid() ? QLocale::c().toString(date, QStringLiteral("MM/dd/yy")) : QString());
}

// Formats are tried in order, and the first valid date wins. With slashes the month comes first,
// and the C locale keeps the result independent of the user's regional settings. Text that fits no
// format gives an invalid date.
QDate fpScheduleDate::ParseTyped(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd", "MM-dd-yyyy", "M-d-yyyy"}) {
        const QDate d = QLocale::c().toDate(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    for (const char* format : {"MM/dd/yy", "M/d/yy"}) {
        QDate d = QLocale::c().toDate(t, QLatin1String(format));
        if (d.isValid()) {
            // Two-digit years fall in 1950-2049.
            const int yy = d.year() % 100;
            // Only the last two digits are used, so the century chosen by the parser does not
            // matter: 3/5/49 becomes 5 March 2049 and 3/5/50 becomes 5 March 1950.
            return QDate(yy < 50 ? 2000 + yy : 1900 + yy, d.month(), d.day());
        }
    }
    return {};
}

// Calling this twice is harmless: SetDate clears m_typed, so a second call returns at once. That
// lets cmdOK_Click call it on every date field, whether or not the field has already been left.
void fpScheduleDate::Take()
{
    if (!m_typed)
        return;
    if (Text().trimmed().isEmpty()) {
        SetDate(QDate());
        return;
    }
    const QDate d = ParseTyped(Text());
    SetDate(d.isValid() ? d : m_date);   // a text that is no date brings the old date back
}

// --- frmPPmPMS --------------------------------------------------------------------------

namespace {

fpText* textField(QWidget* parent, const char* name, int length)
{
    auto* f = new fpText(parent);
    f->setObjectName(QLatin1String(name));
    f->SetMaxLength(length);
    return f;
}

fpDoubleSingle* numberField(QWidget* parent, const char* name, int decimals)
{
    auto* f = new fpDoubleSingle(parent);
    f->setObjectName(QLatin1String(name));
    f->SetDecimals(decimals);
    f->SetRange(-999999999, 999999999);
    return f;
}

// The part before the first space is tried as a short date, which drops a time after it; failing
// that, the first ten characters are read as an ISO date such as 2024-03-05. Empty or unreadable
// text gives an invalid date, which SetDate shows as an empty field.
QDate dateOf(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QDate d = platform::parseShortDate(text.section(QLatin1Char(' '), 0, 0));
    return d.isValid() ? d : QDate::fromString(text.left(10), Qt::ISODate);
}

} // namespace

frmPPmPMS::frmPPmPMS(QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("corvik.html"));
    setObjectName(QStringLiteral("frmPPmPMS"));
    setWindowTitle(QStringLiteral("Equipment Schedule"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;
    auto* fraSchedule = new QGroupBox(QStringLiteral("Schedule"), this);
    auto* left = new QFormLayout(fraSchedule);
    fptProcedure = textField(fraSchedule, "fptProcedure", 32);
    fptProcedure->SetButtonStyle(fpField::LookupButton);
    fptProcedure->SetUpperCase(true);
    fpddHoursCalc = numberField(fraSchedule, "fpddHoursCalc", 2);
    fpddHoursEst = numberField(fraSchedule, "fpddHoursEst", 2);
    // The byte array behind constData lives only until the end of the statement. That is long
    // enough, because textField copies the name into the object name.
    for (int i = 0; i < 4; ++i)
        fptFreq[i] = textField(fraSchedule, QStringLiteral("fptFreq%1").arg(i + 1).toLatin1().constData(), 9);
    fpddUnits = numberField(fraSchedule, "fpddUnits", 2);
    fptUnitsDesc = textField(fraSchedule, "fptUnitsDesc", 16);
    cmbIntvFreq = new QComboBox(fraSchedule);
    cmbIntvFreq->setObjectName(QStringLiteral("cmbIntvFreq"));
    cmbIntvFreq->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    // Index -1 means nothing is chosen, so Fields returns an empty text for a box the user never
    // touched.
    cmbIntvFreq->setCurrentIndex(-1);
    cmbIntvType = new QComboBox(fraSchedule);
    cmbIntvType->setObjectName(QStringLiteral("cmbIntvType"));
    cmbIntvType->addItems(CorvikSql::IntervalTexts());
    cmbIntvType->setCurrentIndex(-1);
    left->addRow(QStringLiteral("Procedure Name:"), fptProcedure);
    left->addRow(QStringLiteral("Hours (calc):"), fpddHoursCalc);
    left->addRow(QStringLiteral("Hours (est.)"), fpddHoursEst);
    for (int i = 0; i < 4; ++i)
        left->addRow(QStringLiteral("Frequency %1:").arg(i + 1), fptFreq[i]);
    left->addRow(QStringLiteral("Total Units:"), fpddUnits);
    left->addRow(QStringLiteral("Units Desc:"), fptUnitsDesc);
    left->addRow(QStringLiteral("Current Freq.:"), cmbIntvFreq);
    left->addRow(QStringLiteral("Interval Type:"), cmbIntvType);
    panes->addWidget(fraSchedule);

    auto* fraDates = new QGroupBox(QStringLiteral("Dates / Other Information"), this);
    auto* right = new QFormLayout(fraDates);
    fptGroup = textField(fraDates, "fptGroup", 32);
    fptGroup->SetButtonStyle(fpField::LookupButton);
    fptPri = textField(fraDates, "fptPri", 2);
    fptPri->SetButtonStyle(fpField::SpinButtons);
    auto date = [fraDates](const char* name) {
        auto* f = new fpScheduleDate(fraDates);
        f->setObjectName(QLatin1String(name));
        return f;
    };
    fpdFirst = date("fpdFirst");
    fpdLast = date("fpdLast");
    fpdManual = date("fpdManual");
    fpdCalc = date("fpdCalc");
    fpdsMeter = numberField(fraDates, "fpdsMeter", 2);
    fpdsMeter->SetReadOnly(true);
    right->addRow(QStringLiteral("PM Sched. Group:"), fptGroup);
    right->addRow(QStringLiteral("Priority:"), fptPri);
    right->addRow(QStringLiteral("First PM:"), fpdFirst);
    right->addRow(QStringLiteral("Last PM:"), fpdLast);
    right->addRow(QStringLiteral("Next Manual:"), fpdManual);
    right->addRow(QStringLiteral("Next Calc:"), fpdCalc);
    right->addRow(QStringLiteral("Meter Reading on Last PM:"), fpdsMeter);
    auto* fraType = new QGroupBox(QStringLiteral("Schedule Type"), fraDates);
    auto* typeRow = new QHBoxLayout(fraType);
    // Both buttons need fraType as their parent: radio buttons exclude each other only among
    // siblings, and Fields reads just the first one.
    optType[0] = new QRadioButton(QStringLiteral("Fixed"), fraType);
    optType[1] = new QRadioButton(QStringLiteral("Floating"), fraType);
    optType[0]->setObjectName(QStringLiteral("optType0"));
    optType[1]->setObjectName(QStringLiteral("optType1"));
    optType[0]->setChecked(true);
    typeRow->addWidget(optType[0]);
    typeRow->addWidget(optType[1]);
    right->addRow(fraType);
    panes->addWidget(fraDates);
    layout->addLayout(panes);

    auto* comments = new QFormLayout;
    fpmComments = new QPlainTextEdit(this);
    fpmComments->setObjectName(QStringLiteral("fpmComments"));
    fpmComments->setFixedHeight(fpmComments->fontMetrics().lineSpacing() * 3 + 12);
    // setPlainText fires textChanged again from inside this handler. The nested call does nothing
    // as long as the cut text is at most 100 units long, so leftCharacters must not return more
    // than that. Replacing the text also resets the undo history.
    connect(fpmComments, &QPlainTextEdit::textChanged, this, [this]() {
        // At most 100 characters, as the column holds.
        const QString t = fpmComments->toPlainText();
        if (t.size() > 100) {
            // Cut between characters, never between the halves of a pair.
            const QString cut = platform::leftCharacters(t, 100);
            QTextCursor c = fpmComments->textCursor();
            fpmComments->setPlainText(cut);
            // The cursor goes to the end of the shortened text, even when the excess was typed or
            // pasted in the middle.
            c.setPosition(int(cut.size()));
            fpmComments->setTextCursor(c);
        }
    });
    comments->addRow(QStringLiteral("Comments:"), fpmComments);
    layout->addLayout(comments);

    cmdOK = DialogButtonRow::Button(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdCancel = DialogButtonRow::Button(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdHelp = DialogButtonRow::Button(this, "cmdHelp", QStringLiteral("Help"));
    cmdHelp->hide();
    layout->addLayout(new DialogButtonRow({cmdOK, cmdCancel, cmdHelp}));
    connect(cmdOK, &QPushButton::clicked, this, &frmPPmPMS::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPPmPMS::cmdCancel_Click);
    connect(fptPri, &fpField::SpinUp, this, [this]() { SpinPriority(1); });
    connect(fptPri, &fpField::SpinDown, this, [this]() { SpinPriority(-1); });
    connect(fpdFirst, &fpField::LostFocus, this, &frmPPmPMS::fpdFirst_LostFocus);

    codeFields = new CodeFieldEditors(this);
    CodeFieldDef procedure;
    procedure.field = fptProcedure;
    procedure.lookup = [](CodeLookup& l) {
        l = CodeLookup::TwoColumns("PM Procedure", "pmp", "pmp_id", "pmp_id;PM Procedure", "description;Description");
    };
    procedure.onLeave = [this]() { fptProcedure_LostFocus(); };
    // A code chosen from the lookup has to update OK as well, not only one that was typed and
    // left.
    procedure.afterChoice = [this]() { cmdOK->setEnabled(!fptProcedure->Text().isEmpty()); };
    procedure.marksDirty = false;
    codeFields->Add(procedure);
    CodeFieldDef group;
    group.field = fptGroup;
    group.lookup = [](CodeLookup& l) {
        l = CodeLookup::TwoColumns("PM Schedule Group", "pmgp", "pm_group", "pm_group;Schedule Group",
                                   "description;Description");
    };
    group.onLeave = CodeFieldEditors::Validator(fptGroup, "pmgp", "pm_group");
    group.marksDirty = false;
    codeFields->Add(group);
    // This must stay last, since the size hint covers only the widgets already in the layout.
    setFixedSize(sizeHint());
}

// The procedure field is not filled here and stays the caller's task. Dates go through SetDate and
// so count as untyped, which returns unedited ones unchanged. Only a stored "1" in fixed selects
// Fixed; any other value, an empty one included, selects Floating.
void frmPPmPMS::FillFromRow(qint16 inst)
{
    clsDB& db = goDB();
    auto f = [&db, inst](const char* name) { return db.GetField(QLatin1String(name), inst); };
    fpddHoursCalc->SetText(f("hours_calc"));
    fpddHoursEst->SetText(f("hours_est"));
    for (int i = 0; i < 4; ++i)
        fptFreq[i]->SetText(f(QStringLiteral("interval_%1").arg(i + 1).toLatin1().constData()));
    fpddUnits->SetText(f("total_unit"));
    fptUnitsDesc->SetText(f("units"));
    // findText gives -1 for a value outside 1 to 4, which leaves the box without a choice.
    cmbIntvFreq->setCurrentIndex(cmbIntvFreq->findText(f("interval_freq")));
    // The text must match an entry of IntervalTexts, which filled the box. When the stored code
    // has no text, the box keeps its current choice.
    const QString type = CorvikSql::IntervalText(f("interval_type"));
    if (!type.isEmpty())
        cmbIntvType->setCurrentIndex(cmbIntvType->findText(type));
    fptGroup->SetText(f("pm_group"));
    fptPri->SetText(f("priority"));
    fpdFirst->SetDate(dateOf(f("date_first_todo")));
    fpdLast->SetDate(dateOf(f("date_last_completed")));
    fpdManual->SetDate(dateOf(f("date_next_alt_todo")));
    fpdCalc->SetDate(dateOf(f("date_next_todo")));
    fpdsMeter->SetText(f("meter_last_pm"));
    fpmComments->setPlainText(f("comments"));
    (f("fixed") == QLatin1String("1") ? optType[0] : optType[1])->setChecked(true);
}

// Dates are the held ones, so text still being typed is missed unless Take has run. Numbers are
// passed on as text and are checked in cmdOK_Click. The procedure code and the meter reading are
// not part of the result.
CorvikSql::ScheduleFields frmPPmPMS::Fields() const
{
    CorvikSql::ScheduleFields s;
    s.hoursCalc = fpddHoursCalc->Text();
    s.hoursEst = fpddHoursEst->Text();
    for (int i = 0; i < 4; ++i)
        s.freq[i] = fptFreq[i]->Text();
    s.group = fptGroup->Text();
    s.totalUnits = fpddUnits->Text();
    s.unitsDesc = fptUnitsDesc->Text();
    s.intervalFreq = cmbIntvFreq->currentText();
    s.intervalType = cmbIntvType->currentText();
    s.first = fpdFirst->Date();
    s.last = fpdLast->Date();
    s.manual = fpdManual->Date();
    s.calc = fpdCalc->Date();
    s.fixed = optType[0]->isChecked();
    s.priority = fptPri->Text();
    s.comments = fpmComments->toPlainText();
    return s;
}

// The state of OK is worked out at show time because the caller fills the fields after
// construction.
void frmPPmPMS::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmPPmPMS::Form_Activate()
{
    cmdOK->setEnabled(!fptProcedure->Text().isEmpty());
}

// The button is set after the validation, so that a text changed by the check is what counts.
void frmPPmPMS::fptProcedure_LostFocus()
{
    CodeFieldEditors::ValidateField(fptProcedure, QStringLiteral("pmp"), QStringLiteral("pmp_id"));
    cmdOK->setEnabled(!fptProcedure->Text().isEmpty());
}

// OK follows whichever of the two required fields was checked last; cmdOK_Click tests both
// together.
void frmPPmPMS::fpdFirst_LostFocus()
{
    cmdOK->setEnabled(!fpdFirst->IsEmpty());
}

// The result stays within 0 to 99, which fits the two-character field: 99 plus 1 stays 99, and 0
// minus 1 stays 0. Empty text or text that is no number counts as 0, so one step up gives 1.
void frmPPmPMS::SpinPriority(int step)
{
    int value = QLocale::c().toInt(fptPri->Text().trimmed()) + step;
    if (value >= 99)
        value = 99;
    if (value <= 0)
        value = 0;
    fptPri->SetText(QString::number(value));
}

void frmPPmPMS::cmdOK_Click()
{
    // The dates as typed: Enter presses OK while a date field still has the focus.
    for (fpScheduleDate* d : {fpdFirst, fpdLast, fpdManual, fpdCalc})
        d->Take();
    // An empty priority is stored as 0 and is not refused.
    if (fptPri->Text().trimmed().isEmpty())
        fptPri->SetText(QStringLiteral("0"));
    if (fpdFirst->IsEmpty()) {
        modZTQ::ShowMessage(QStringLiteral("You must supply the date of first PM."), QString(), 0);
        return;
    }
    // The leave checks again, and the procedure must still be stored: a code
    // typed and never left, or a procedure deleted meanwhile, is refused.
    if (fptProcedure->isEnabled())
        CodeFieldEditors::ValidateField(fptProcedure, QStringLiteral("pmp"), QStringLiteral("pmp_id"));
    // The group is optional: it is validated again, but an empty one does not stop OK.
    CodeFieldEditors::ValidateField(fptGroup, QStringLiteral("pmgp"), QStringLiteral("pm_group"));
    // ProcedureExists also covers a disabled procedure field, for which the validation above is
    // skipped.
    if (fptProcedure->Text().isEmpty() || !CorvikData::ProcedureExists(fptProcedure->Text())) {
        modZTQ::ShowMessage(QStringLiteral("You must supply a PM procedure that is in the list."),
                            QStringLiteral("Choose one with the button beside Procedure Name."), 0);
        cmdOK->setEnabled(!fptProcedure->Text().isEmpty());
        return;
    }
    // The result names the first field at fault for the message, and is empty when the numbers can
    // be used.
    const QString bad = CorvikSql::ScheduleNumberProblem(Fields());
    if (!bad.isEmpty()) {
        modZTQ::ShowMessage(QStringLiteral("The value of ") + bad + QStringLiteral(" is not a number."),
                            QStringLiteral("Type a number with a point as decimal separator, or leave it empty."),
                            0);
        return;
    }
    bCancel = false;
    accept();
}

void frmPPmPMS::cmdCancel_Click()
{
    reject();
}

// Escape and the title bar's close button arrive here as well as Cancel. Setting bCancel again
// matters when the same dialog is shown once more after an OK had cleared it.
void frmPPmPMS::reject()
{
    bCancel = true;
    QDialog::reject();
}
