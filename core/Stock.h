#pragma once
// The stock of parts: which rows hold it, and every statement that changes
// or reads it.
//
// Where stock is held depends on the parts mode (PARTS_MODE, gsOptPartsMode):
// "S" (single location; an empty mode reads as "S") keeps it in the part's
// own row of PT, key part_id; every other mode keeps it in TVN_PT, one row
// per part and stock location, key part_id and loc_id. A row has the free
// stock qty_on_hand and the stock reserved for work requests qty_on_reserve.
//
// What a movement adds or takes is written relative to what the row holds
// ("qty_on_hand = qty_on_hand + 4"), so that movements of several users at
// once add up; only a correction and a physical count overwrite. Every text
// goes into the statements as an escaped literal, every number as plain
// decimal text in the C locale, with a blank after each operator so that a
// negative quantity never makes "--".
//
// A movement that belongs to a mark (a part line debited once) follows one
// rule: the mark is set only where it is not set yet, and the stock moves
// only when that mark changed exactly the one row, in the same transaction.
// With BatchWriter the mark is the unit's guard and the movement its
// statements (see DebitParts).
//
// The kinds of manual movement and what each writes:
//   receipt          Receive        qty_on_hand + Q, cost_unit_avg, cost_unit_last   IT "Add_new"  +Q
//   disbursement     TakeOnHand     qty_on_hand - Q                                   IT "Disburse" +Q
//   return           AddOnHand      qty_on_hand + Q                                   IT "Return"   -Q
//   correction       SetOnHand      qty_on_hand = Q                                   IT "Rectify"  +Q
//   physical count   Count          qty_physical_count = Q, date_of_last_cnt          no IT row
//   transfer         EnsureRow at both ends, TakeOnHand at From, AddOnHand at To     IT "Transfer" +Q, -Q

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace Stock {

enum class Mode {
    SingleLocation, // PT, by part
    ByLocation,     // TVN_PT, by part and location
};

// The mode of a parts mode text, and of the option in force: "S" and an
// empty text are single-location, every other text is by location. Every
// window asks this one question; none compares the option's text.
Mode ModeOf(const QString& partsMode);
Mode CurrentMode();

// "PT" or "TVN_PT".
QString Table(Mode mode = CurrentMode());
// The part lines of work requests: "WRPT" or "TVN_WRPT".
QString LineTable(Mode mode = CurrentMode());

// One stock row: the part and, by location, its stock location.
struct Place {
    QString part;
    QString loc;  // unused in single-location mode
};

// " where part_id = 'P'" or " where part_id = 'P' and loc_id = 'L'".
QString Where(const Place& at, Mode mode = CurrentMode());

// --- Reservations ----------------------------------------------------------------

// Takes q from on hand into reserve, only while at least q is on hand: the
// caller counts the reservation only when exactly one row changed.
QString Reserve(const Place& at, double q, Mode mode = CurrentMode());
// Gives q back from reserve to on hand (a negative q moves it the other way).
QString Release(const Place& at, double q, Mode mode = CurrentMode());

// --- Use on a work request -----------------------------------------------------

// A part line that used `used` of its reservation `reserved`: the reservation
// goes, and on hand drops by what was used beyond it (or rises by what was
// reserved and not used).
QString UseReserved(const Place& at, double used, double reserved, Mode mode = CurrentMode());
// UseReserved for every part line of the mode's line table that `lines` (a
// condition on that table) picks, summed per stock row, as one statement for
// the engines that update from a derived table. A line in status "R"
// reserved its running reservation by method "F", else its estimate; any
// other line reserved nothing and takes all it used from on hand.
QString UseReservedLines(const QString& lines, Mode mode = CurrentMode());

// --- Manual movements --------------------------------------------------------------

QString AddOnHand(const Place& at, double q, Mode mode = CurrentMode());
QString TakeOnHand(const Place& at, double q, Mode mode = CurrentMode());
// A receipt of q at the unit price `lastCost`, the part's new average cost `averageCost`.
QString Receive(const Place& at, double q, double averageCost, double lastCost, Mode mode = CurrentMode());
// The correction: on hand becomes q.
QString SetOnHand(const Place& at, double q, Mode mode = CurrentMode());
// The physical count q on `date` (on hand unchanged).
QString Count(const Place& at, double q, const QDate& date, Mode mode = CurrentMode());

// By location: makes the part's row at the location when it has none, with
// nothing on hand, as one statement inside the caller's transaction (another
// user's row made meanwhile is kept). True when the row is there afterwards,
// and *made true when this call made it; in single-location mode there is
// nothing to make (the part row is the part record's).
bool EnsureRow(const Place& at, Mode mode = CurrentMode(), bool* made = nullptr);

// --- The part record and the roll-up ------------------------------------------

// The insert of a new part's PT row, nothing in it but the code.
QString NewPart(const QString& part);

// The stock figures that the part editor writes over a row, each only when
// it is set (a row just made, or a figure the user changed): other users'
// reservations, counts and receipts keep the rest.
struct Figures {
    std::optional<double> onHand, onReserve, physicalCount, averageCost, lastCost;
};
// The part editor's save of the row at `at`: the record's own columns
// (`columns`, each "column = literal") and then the figures that are set.
QString EditRow(const Place& at, const QStringList& columns, const Figures& figures, Mode mode = CurrentMode());

// What the roll-up writes into a part's PT row from its location rows.
struct RolledUp {
    float averageCost = 0, lastCost = 0;                          // the means
    float minimum = 0, onHand = 0, onReserve = 0, physicalCount = 0;  // the sums
};
QString WriteRolledUp(const QString& part, const RolledUp& figures);

// --- Inventory transactions (IT) ----------------------------------------------

enum class Kind { Receipt, Disbursement, Return, Correction, PhysicalCount, TransferFrom, TransferTo };

// "Add_new", "Disburse", "Return", "Rectify", "Transfer"; empty for a
// physical count, which is not logged.
QString TransactionType(Kind kind);
// The sign of the logged quantity: -1 for a return and the To side of a
// transfer, +1 otherwise.
int TransactionSign(Kind kind);

struct Transaction {
    Kind kind = Kind::Receipt;
    QString part;
    double quantity = 0;       // as moved; the row holds it with the kind's sign
    QString account;           // ac_id, '' when none
    double costTotal = 0;
    double costWhenUsed = 0;   // the price field as it stands
    QString performedBy;
    QDateTime when;
};

// The insert of the movement's IT row; empty for a physical count.
QString LogStatement(const Transaction& t);

// --- One manual movement, all or nothing ------------------------------------------

// The kinds of manual movement, numbered as the movement window lists them.
enum class Action { Receipt = 0, Disbursement, Return, Correction, PhysicalCount, Transfer };

struct Movement {
    Action action = Action::Receipt;
    QString part;
    QString loc;           // by location: where a movement other than a transfer happens
    QString from, to;      // a transfer's ends
    double quantity = 0;
    double price = 0;      // the unit price of a receipt; logged as typed whatever the kind
    QString account;       // ac_id of the IT row, '' when none
    QString performedBy;
    QDateTime when;        // the IT rows' date and time; the date of a physical count
};

// "1.5", "3", "1234568", "1.234568e+07": a single-precision value as the
// statements write it, at most seven significant digits ("0" for a value
// that is not finite).
QString SingleText(float value);

// The part's weighted average unit cost after a receipt of q at the unit
// price p, over its whole stock (free and reserved) in its PT row, also by
// location; worked in single precision. 0 when the part has no PT row or
// when stock plus q is not above 0.
float AverageCost(const QString& part, float q, float p);
// Holds the part's PT row for the rest of the caller's transaction, so that
// AverageCost and the receipt's write are one step against other users'
// receipts: theirs wait until this transaction ends.
QString HoldPart(const QString& part);

// Why the movement cannot be applied, in the words the user sees: an empty
// part, by location an empty location the movement needs, or a transfer in
// single-location mode. Empty when it can.
QString Refusal(const Movement& m, Mode mode = CurrentMode());

// Applies one movement in one transaction on the shared connection: by
// location the missing stock rows are made first (nothing on hand), then the
// stock statements and the IT rows. False, with nothing written and the
// reason in `error`, when the movement has a refusal (above) or a statement
// or the commit failed.
bool Apply(const Movement& m, QString& error, Mode mode = CurrentMode());

// --- Reading ---------------------------------------------------------------------

// The quantity on hand of the stock row; 0, with *found false, when the part
// has no row there.
double OnHand(const Place& at, bool* found = nullptr, Mode mode = CurrentMode());

// The query of a part's stock rows by location, each with its TVN_LOCATIONS
// row (description, site, building, floor, room).
QString LocationRowsQuery(const QString& part);

// --- Refill ------------------------------------------------------------------------

// Empties TVN_PT and copies every row of PT into it at `location`, all or
// nothing, in one transaction; reservations go (qty_on_reserve takes its
// default). The number of parts copied, or -1 with the reason in `error`
// (TVN_PT as it was) when the location is not in TVN_LOCATIONS or a
// statement or the commit failed.
qint32 Refill(const QString& location, QString& error);

} // namespace Stock
