/*
 * Moves one date span and one number span between the program-wide range globals and the widgets
 * of a modal dialog. mpRange sets the public fields, and showing the dialog runs Form_Activate,
 * which turns those fields into checked buttons and adapts the captions to the search mode. From
 * then on the buttons write the kinds back, and leaving a field or pressing OK runs
 * ValidateRanges. The closing handlers record the outcome in iMode, and mpRange copies the widgets
 * back to the globals when it is 1.
 */
#include "search/frmRange.h"

#include "core/CommandTable.h"
#include "core/MainWindowLink.h"
#include "core/modSearchRange.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "dialogs/CodeFields.h"
#include "search/frmSearch.h"
#include "widgets/DialogButtonRow.h"
#include "widgets/InputFields.h"
#include "core/HelpPages.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {

// An unset bound becomes a null QDateTime, the same value cmdClear_Click uses to empty a field; a
// set one becomes midnight of its day.
QDateTime asValue(const QDate& d)
{
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

} // namespace

frmRange::frmRange(QWidget* parent)
    : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("search-range.html"));
    setObjectName(QStringLiteral("frmRange"));
    setWindowTitle(QStringLiteral("Date/Number Ranges"));
    auto* grid = new QGridLayout(this);

    fraDate = new QGroupBox(QStringLiteral("Date"), this);
    fraDate->setObjectName(QStringLiteral("fraDate"));
    auto* dg = new QGridLayout(fraDate);
    auto* dates = new QButtonGroup(this);
    static const char* const captions[6] = {"Requested", "Assigned", "Issued", "Est Completion", "Completed", "Closed"};
    for (int i = 0; i < 6; ++i) {
        optDate[i] = new QRadioButton(QString::fromLatin1(captions[i]), fraDate);
        optDate[i]->setObjectName(QStringLiteral("optDate_%1").arg(i));
        // All six start disabled. Form_Activate enables those that fit the search mode and
        // disables none, which suits a dialog built anew for each Range command.
        optDate[i]->setEnabled(false);
        dates->addButton(optDate[i], i);
        dg->addWidget(optDate[i], i / 2, i % 2);
        // toggled also fires when code checks a button, so Form_Activate reaches the handler too.
        // It fires for the button being switched off as well, which the test on "on" leaves out.
        connect(optDate[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optDate_Click(i);
        });
    }
    fpdFrom = new fpDateTime(fraDate);
    fpdFrom->setObjectName(QStringLiteral("fpdFrom"));
    fpdTo = new fpDateTime(fraDate);
    fpdTo->setObjectName(QStringLiteral("fpdTo"));
    for (fpDateTime* f : {fpdFrom, fpdTo})
        f->SetMode(fpDateTime::Mode::Date);
    dg->addWidget(new QLabel(QStringLiteral("From:"), fraDate), 3, 0);
    dg->addWidget(fpdFrom, 3, 1);
    dg->addWidget(new QLabel(QStringLiteral("To:"), fraDate), 4, 0);
    dg->addWidget(fpdTo, 4, 1);

    fraNum = new QGroupBox(QStringLiteral("Work Request / Order"), this);
    fraNum->setObjectName(QStringLiteral("fraNum"));
    auto* ng = new QGridLayout(fraNum);
    auto* nums = new QButtonGroup(this);
    static const char* const kinds[2] = {"Work Requests", "Work Orders"};
    for (int i = 0; i < 2; ++i) {
        optNum[i] = new QRadioButton(QString::fromLatin1(kinds[i]), fraNum);
        optNum[i]->setObjectName(QStringLiteral("optNum_%1").arg(i));
        // Hidden, but still in use: Form_Activate checks one of them by the search mode, and its
        // toggled signal carries the kind into iNumType.
        optNum[i]->setVisible(false);
        nums->addButton(optNum[i], i);
        connect(optNum[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optNum_Click(i);
        });
    }
    fptNumFrom = new fpText(fraNum);
    fptNumFrom->setObjectName(QStringLiteral("fptNumFrom"));
    fptNumTo = new fpText(fraNum);
    fptNumTo->setObjectName(QStringLiteral("fptNumTo"));
    ng->addWidget(new QLabel(QStringLiteral("From:"), fraNum), 0, 0);
    ng->addWidget(fptNumFrom, 0, 1);
    ng->addWidget(new QLabel(QStringLiteral("To:"), fraNum), 1, 0);
    ng->addWidget(fptNumTo, 1, 1);
    auto* numbers = new CodeFieldEditors(this);
    for (fpText* f : {fptNumFrom, fptNumTo}) {
        f->SetButtonStyle(fpField::LookupButton);
        CodeFieldDef d;
        d.field = f;
        d.marksDirty = false;
        // Requests or orders, as the option buttons say when the button is pressed.
        d.lookup = [this](CodeLookup& l) {
            l = iNumType != 0 ? CodeLookup::TwoColumns("Select Work Order", "WO", "wo_id", "wo_id;Work Order Code",
                                                       "description;Work Order Description")
                              : CodeLookup::TwoColumns("Select Work Request", "WR", "wr_id",
                                                       "wr_id;Work Request Code",
                                                       "description;Work Request Description");
        };
        d.always = [this]() { Form_Activate(); };
        // Number fields reach ValidateRanges through the editor's leave hook, the date fields
        // through LostFocus below.
        d.onLeave = [this]() { ValidateRanges(); };
        d.leaveDuringLookup = true;
        numbers->Add(d);
    }
    for (fpDateTime* f : {fpdFrom, fpdTo})
        connect(f, &fpField::LostFocus, this, [this]() { ValidateRanges(); });

    cmdOpen = new QPushButton(QStringLiteral("OK"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdClear = new QPushButton(QStringLiteral("&Clear"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    connect(cmdOpen, &QPushButton::clicked, this, [this]() { cmdOpen_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this]() { cmdClear_Click(); });
    auto* buttons = new DialogButtonRow({cmdOpen, cmdCancel, cmdClear});
    grid->addWidget(fraDate, 0, 0);
    grid->addWidget(fraNum, 1, 0);
    grid->addLayout(buttons, 2, 0);
}

// Without a search window, or while it is unloading, Instance() is null and the dialog works on
// requests.
int frmRange::SearchMode()
{
    const frmSearch* s = frmSearch::Instance();
    return s ? s->ioptSelect : 0;
}

qint32 frmRange::RangeNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || !t.at(0).isDigit())
        return 0;
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double v = std::nearbyint(modZTQ::Val(t));  // half to even
    // Capped before the cast, because converting a double outside the qint32 range is undefined.
    // Text starting with a minus sign has already returned 0.
    return v >= 2147483647.0 ? 2147483647 : qint32(v);
}

void frmRange::ValidateRangeValues(QDate& from, const QDate& to, QString& numFrom, const QString& numTo)
{
    if (from.isValid() && to.isValid() && to < from)
        from = QDate();
    // The comparison uses the parsed numbers, not the text: 100 to 20 clears From, 20 to 100 and
    // 20 to 20 stay. A To without a leading digit counts as 0 and so clears any positive From.
    if (!numFrom.isEmpty() && !numTo.isEmpty() && RangeNumber(numFrom) > RangeNumber(numTo))
        numFrom.clear();
}

void frmRange::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmRange::Form_Activate()
{
    // While this is set, optNum_Click returns at once; otherwise checking the number kind would
    // wipe the two numbers mpRange has just filled in.
    m_loading = true;
    if (iDateType >= 0 && iDateType < 6)
        optDate[iDateType]->setChecked(true);
    if (iNumType >= 0 && iNumType < 2)
        optNum[iNumType]->setChecked(true);
    // A bound of 0 shows as an empty field.
    for (fpText* f : {fptNumFrom, fptNumTo})
        if (f->Text().trimmed() == QLatin1String("0"))
            f->SetText(QString());
    m_loading = false;
    const bool orders = SearchMode() != 0;
    setWindowTitle(orders ? QStringLiteral("Work Order Date/Number Range") : QStringLiteral("Work Request Date/Number Range"));
    fraNum->setTitle(orders ? QStringLiteral("Work Orders") : QStringLiteral("Work Requests"));
    optDate[0]->setText(orders ? QStringLiteral("Created") : QStringLiteral("Requested"));
    // Kinds 2 and 5 are dates of orders only, kind 3 of requests only.
    for (int i = 0; i < 6; ++i)
        if (orders ? i != 3 : (i != 2 && i != 5))
            optDate[i]->setEnabled(true);
    // Done after m_loading is dropped, so a change of kind counts as a click. With iNumType 0 and
    // the search on orders, button 1 becomes checked and optNum_Click(1) sets iNumType to 1 and
    // empties both numbers, which belonged to requests. If the kind already matches, no signal
    // fires and the numbers stay.
    optNum[orders ? 1 : 0]->setChecked(true);
}

void frmRange::ValidateRanges()
{
    QDate from = fpdFrom->Value().date();
    QString numFrom = fptNumFrom->Text();
    const QDate before = from;
    const QString numBefore = numFrom;
    ValidateRangeValues(from, fpdTo->Value().date(), numFrom, fptNumTo->Text());
    // Written back only on a change, so an accepted From field is not touched.
    if (from != before)
        fpdFrom->SetValue(QDateTime());
    if (numFrom != numBefore)
        fptNumFrom->SetText(QString());
}

void frmRange::optDate_Click(int index)
{
    iDateType = qint16(index);
}

void frmRange::optNum_Click(int index)
{
    if (m_loading)
        return;
    iNumType = qint16(index);
    fptNumFrom->SetText(QString());
    fptNumTo->SetText(QString());
}

void frmRange::cmdOpen_Click()
{
    // Enter can press the default button while a field still has the focus, so the spans are
    // checked once more here.
    ValidateRanges();
    iMode = 1;
    hide();
    done(QDialog::Accepted);
}

void frmRange::cmdCancel_Click()
{
    iMode = 0;
    hide();
    // done() rather than reject(), since reject() is overridden to call this method and would
    // recurse.
    done(QDialog::Rejected);
}

void frmRange::reject()
{
    // Esc and the close box leave the range as it was, as Cancel does.
    cmdCancel_Click();
}

void frmRange::cmdClear_Click()
{
    fpdFrom->SetValue(QDateTime());
    fpdTo->SetValue(QDateTime());
    fptNumFrom->SetText(QString());
    fptNumTo->SetText(QString());
}

QString frmRange::RangeLabel()
{
    return (gbRangeOn ? QStringLiteral("(Range Applied)") : QString()) + modTavrin::LoginFilterNote();
}

void frmRange::mpRange()
{
    frmRange dlg(MainLink::MainWidget());
    dlg.iDateType = giRangeDateType;
    dlg.fpdFrom->SetValue(asValue(gdRangeFrom));
    dlg.fpdTo->SetValue(asValue(gdRangeTo));
    dlg.iNumType = giRangeNumType;
    // An open bound arrives as "0"; Form_Activate empties it when the dialog is shown.
    dlg.fptNumFrom->SetText(QString::number(glRangeNumFrom));
    dlg.fptNumTo->SetText(QString::number(glRangeNumTo));
    dlg.exec();
    if (dlg.iMode == 1) {
        giRangeDateType = dlg.iDateType;
        gdRangeFrom = dlg.fpdFrom->IsEmpty() ? QDate() : dlg.fpdFrom->Value().date();
        gdRangeTo = dlg.fpdTo->IsEmpty() ? QDate() : dlg.fpdTo->Value().date();
        giRangeNumType = dlg.iNumType;
        glRangeNumFrom = RangeNumber(dlg.fptNumFrom->Text());
        glRangeNumTo = RangeNumber(dlg.fptNumTo->Text());
    }
    // Runs after Cancel too, on the unchanged globals, so the flag follows the stored bounds. One
    // bound is enough: numbers 0 to 500 switch the range on, 0 and 0 without dates switch it off.
    gbRangeOn = gdRangeFrom.isValid() || gdRangeTo.isValid() || glRangeNumFrom > 0 || glRangeNumTo > 0;
    if (frmSearch* s = frmSearch::Instance())
        s->lblRange->setText(RangeLabel());
}

void frmRange::RegisterCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuRange"), []() { mpRange(); });
}
