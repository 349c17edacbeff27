// The controls at work: one spread grid with a column of every cell type and
// the input fields, with every signal they raise written to the log below in
// the order it arrives. Run it, type, tab through, pick from the lists, tick
// the boxes and press the buttons.
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

using CellType = SpreadGrid::CellType;

QString at(int col, int row) { return QStringLiteral("(%1, %2)").arg(col).arg(row); }

void fillGrid(SpreadGrid* g)
{
    g->SetRedraw(false);
    g->SetMaxCols(10);
    g->SetMaxRows(20);
    const QStringList heads{"Edit (10, upper)", "Static", "Date", "Time", "Number", "Check", "Button",
                            "List", "Editable list", "Hidden"};
    const QList<double> widths{5, 15, 14, 13, 13, 11, 7, 6, 11, 13, 8};
    for (int c = 1; c <= heads.size(); ++c)
        g->SetText(c, 0, heads[c - 1]);
    for (int c = 0; c < widths.size(); ++c)
        g->SetColWidth(c, widths[c]);
    g->SetColCellType(1, CellType::Edit(10, true));
    g->SetColCellType(2, CellType::Static());
    g->SetColCellType(3, CellType::Date());
    g->SetColCellType(4, CellType::Time());
    g->SetColCellType(5, CellType::Number(2, -999999, 999999));
    g->SetColCellType(6, CellType::CheckBox());
    g->SetColCellType(7, CellType::Button("..."));
    g->SetColCellType(8, CellType::ComboBox("TRADE\tTOOL\tPART\tLABOR\tT-TYPE\tOTHER"));
    g->SetColCellType(9, CellType::ComboBox("JPEG\tBitmap", true));
    const QStringList kinds{"TRADE", "TOOL", "PART", "LABOR"};
    for (int r = 1; r <= 8; ++r) {
        g->SetText(1, r, QStringLiteral("CODE-%1").arg(r));
        g->SetText(2, r, QStringLiteral("Description %1").arg(r));
        g->SetForeColor(2, r, QColor(128, 128, 128));
        g->SetText(3, r, QStringLiteral("12/%1/26").arg(r));
        g->SetText(4, r, QStringLiteral("%1:30").arg(7 + r));
        g->SetText(5, r, QString::number(r * 1.25));
        g->SetChecked(6, r, r % 2);
        g->SetText(8, r, kinds[r % kinds.size()]);
        g->SetText(9, r, r % 2 ? "JPEG" : "Bitmap");
        g->SetText(10, r, QStringLiteral("hidden %1").arg(r));
    }
    g->SetLock(1, 3, true);
    g->SetBackColor(1, 3, QColor(192, 192, 192));
    g->SetText(1, 3, "LOCKED");
    g->SetColHidden(10, true);
    g->SetRedraw(true);
    g->SetActiveCell(1, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Controls"));
    auto* log = new QPlainTextEdit;
    log->setReadOnly(true);
    log->setMaximumBlockCount(500);
    auto say = [log](const QString& line) { log->appendPlainText(line); };

    auto* grid = new SpreadGrid;
    fillGrid(grid);
    QObject::connect(grid, &SpreadGrid::Change, grid, [=](int c, int r) {
        say("grid Change " + at(c, r) + " = \"" + grid->Text(c, r) + "\"");
    });
    QObject::connect(grid, &SpreadGrid::Click, grid, [=](int c, int r) { say("grid Click " + at(c, r)); });
    QObject::connect(grid, &SpreadGrid::DblClick, grid, [=](int c, int r) { say("grid DblClick " + at(c, r)); });
    QObject::connect(grid, &SpreadGrid::RightClick, grid,
                     [=](int c, int r, const QPoint&) { say("grid RightClick " + at(c, r)); });
    QObject::connect(grid, &SpreadGrid::LeaveCell, grid, [=](int c, int r, int nc, int nr, bool&) {
        say("grid LeaveCell " + at(c, r) + " -> " + at(nc, nr));
    });
    QObject::connect(grid, &SpreadGrid::ButtonClicked, grid,
                     [=](int c, int r) { say("grid ButtonClicked " + at(c, r)); });
    QObject::connect(grid, &SpreadGrid::CheckToggled, grid, [=](int c, int r, bool on) {
        say("grid CheckToggled " + at(c, r) + (on ? " on" : " off"));
    });
    QObject::connect(grid, &SpreadGrid::ColWidthChange, grid, [=](int c) {
        say(QStringLiteral("grid ColWidthChange %1 = %2 units").arg(c).arg(grid->ColWidth(c)));
    });
    QObject::connect(grid, &SpreadGrid::InvalidInput, grid, [=](int c, int r, const QString& t) {
        say("grid InvalidInput " + at(c, r) + " \"" + t + "\" (old text kept)");
    });

    auto* fptCode = new fpText;
    fptCode->SetMaxLength(12);
    fptCode->SetUpperCase(true);
    fptCode->SetButtonStyle(fpField::LookupButton);
    auto* fptPri = new fpText;
    fptPri->SetDigitsOnly(true);
    fptPri->SetButtonStyle(fpField::SpinButtons);
    auto* lblPriDesc = new fpLabel;
    auto* fpdAssigned = new fpDateTime;
    auto* fpdDate = new fpDateTime;
    fpdDate->SetMode(fpDateTime::Mode::Date);
    auto* fpddCost = new fpDoubleSingle;
    fpddCost->SetDecimals(2);
    fpddCost->SetRange(-999999, 999999);
    fpddCost->SetSpinStep(0.5);
    fpddCost->SetButtonStyle(fpField::SpinButtons);
    auto* fptDisabled = new fpText;
    fptDisabled->SetText("disabled");
    fptDisabled->setEnabled(false);

    const QList<std::pair<QString, fpField*>> fields{{"fptCode", fptCode},       {"fptPri", fptPri},
                                                     {"lblPriDesc", lblPriDesc}, {"fpdAssigned", fpdAssigned},
                                                     {"fpdDate", fpdDate},       {"fpddCost", fpddCost}};
    for (const auto& [name, f] : fields) {
        const QString n = name;
        QObject::connect(f, &fpField::Change, f, [=] { say(n + " Change"); });
        QObject::connect(f, &fpField::ButtonHit, f, [=](int b) { say(n + QStringLiteral(" ButtonHit %1").arg(b)); });
        QObject::connect(f, &fpField::LostFocus, f, [=] { say(n + " LostFocus"); });
        QObject::connect(f, &fpField::InvalidInput, f,
                         [=](const QString& t) { say(n + " InvalidInput \"" + t + "\" (old value kept)"); });
    }
    QObject::connect(fptCode, &fpField::KeyPress, fptCode, [=](int& code) {
        if (code == 13) {
            say("fptCode Enter consumed");
            code = 0;
        }
    });
    QObject::connect(fptPri, &fpField::ButtonHit, fptPri, [=](int b) {
        const int v = qBound(0, fptPri->Text().toInt() + (b == fpField::kButtonUp ? 1 : -1), 99);
        fptPri->SetText(QString::number(v));
    });
    QObject::connect(fptPri, &fpField::Change, fptPri,
                     [=] { lblPriDesc->SetText(fptPri->Text().isEmpty() ? "" : "Priority " + fptPri->Text()); });

    fptCode->SetText("ADMIN");
    fptPri->SetText("3");
    fpdAssigned->SetValue(QDateTime(QDate(2026, 12, 26), QTime(8, 0)));
    fpdDate->SetValue(QDateTime(QDate(2026, 12, 31), QTime()));
    fpddCost->SetValue(12.5);
    log->clear();

    auto* form = new QFormLayout;
    form->addRow("Code (lookup, Enter consumed):", fptCode);
    form->addRow("Priority (digits, spin):", fptPri);
    form->addRow("Description (label):", lblPriDesc);
    form->addRow("Assigned (date-time):", fpdAssigned);
    form->addRow("Due (short date):", fpdDate);
    form->addRow("Cost (2 decimals, spin 0.5):", fpddCost);
    form->addRow("Disabled:", fptDisabled);
    auto* fieldsBox = new QGroupBox("Fields");
    fieldsBox->setLayout(form);

    auto* top = new QHBoxLayout;
    top->addWidget(grid, 3);
    top->addWidget(fieldsBox, 2);
    auto* all = new QVBoxLayout(&window);
    all->addLayout(top, 3);
    all->addWidget(new QLabel("Signals, in the order they arrive:"));
    all->addWidget(log, 1);
    window.resize(1280, 720);
    window.show();
    grid->setFocus();
    return app.exec();
}
