#pragma once
// The code fields of a window or dialog as one table: for each field its
// lookup (title, list, options), its Enter and leave actions and the steps
// that follow a lookup. CodeFieldEditors runs the table by the rules every
// code field shares:
//   1. any change of the text marks the window changed;
//   2. the lookup button opens a fresh lookup dialog with the field's title
//      and list, writes the choice back unless it was cancelled, runs the
//      steps after a choice, then the steps that run always (also after
//      Cancel), and last the steps that need the dialog gone; the lookup flag
//      is up from before the dialog is made until those steps have run; the
//      focus goes back to the field;
//   3. Enter (character 13) is consumed and runs the Enter action, lookup or not;
//   4. leaving the field runs its leave action, skipped while a lookup is up
//      unless the field says otherwise;
//   5. a typed code its table lacks is emptied, silently (ValidateField).

#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

class QWidget;
class fpField;
class fpText;
class frmLookup;
namespace ResourceKinds { struct Kind; }

// What a lookup lists: the dialog's caption, mode and the members of the mode.
struct CodeLookup {
    QString title;
    QString mode = QStringLiteral("2");  // "2" a two-column list, "F" floors, "R" rooms
    QString table;
    QString key;
    QString desc;
    QString desc2;
    bool contactsFirst = false;
    // New (and New asks for the second column); null: off.
    std::function<bool()> allowNew;
    bool second = false;
    std::function<QString()> whereExt;   // the list's extra condition; null: none
    std::function<QString()> building;   // "F", "R"
    std::function<QString()> floor;      // "R"

    // Sets a lookup dialog up for this list (the functions are asked now).
    void ApplyTo(frmLookup& dlg) const;

    // A two-column list of one table.
    static CodeLookup TwoColumns(const char* title, const char* table, const char* key, const char* desc,
                                 const char* desc2);
    // The lists several windows share.
    static CodeLookup Employees();       // "Select Employee": New on, fm contacts first
    static CodeLookup Craftspersons();   // "Select CraftsPerson"
    static CodeLookup Priorities();      // "Select Priority Code"
    // The location lists, each window adding New where it offers it.
    static CodeLookup Sites();           // "Select Site"
    // "Select Building": the buildings of `site`, every building without one.
    static CodeLookup Buildings(const QString& site = QString());
    // "Select Floor" of a building; "Select Room" of a building and floor.
    static CodeLookup Floors(const QString& building);
    static CodeLookup Rooms(const QString& building, const QString& floor);
    // "Select Equipment": the equipment of the login's maintenance departments.
    static CodeLookup Equipment();
    static CodeLookup ProblemTypes();    // "Problem Type"
    // The codes of a resource kind (core/ResourceKinds): "Select Trade",
    // "Select Tool", "Select Part", "Select Craftsperson", "Select Tool Type".
    // Other costs have no codes: an empty list.
    static CodeLookup ResourceCodes(const ResourceKinds::Kind& kind);
};

// The one check of a location typed into a window: a building and floor
// must be a row of FL, and with a room a row of RM. An empty part is not
// checked (a building alone, or a floor without a building, passes).
namespace LocationCheck {
enum class Fault { None, Floor, Room };
Fault Check(const QString& building, const QString& floor, const QString& room);
// Its statements, and the condition of the building list of a site.
QString FloorQuery(const QString& building, const QString& floor);
QString RoomQuery(const QString& building, const QString& floor, const QString& room);
QString BuildingsOfSite(const QString& site);
} // namespace LocationCheck

struct CodeFieldDef {
    fpField* field = nullptr;
    // Null when the field has no lookup button.
    std::function<void(CodeLookup&)> lookup;
    // Writes the choice into the field(s); null: the field's text becomes sReturn.
    std::function<void(const frmLookup&)> writeBack;
    std::function<void()> afterChoice;    // after a choice only
    std::function<void()> always;         // after a choice and after Cancel
    std::function<void()> afterDialog;    // always, once the dialog is gone
    std::function<void()> onEnter;        // null: Enter is an ordinary key
    std::function<void()> onLeave;        // null: nothing on leaving
    bool leaveDuringLookup = false;       // the leave action runs even while a lookup is up
    // Runs on leaving before the lookup flag is consulted (whatever it says).
    std::function<void()> beforeLeave;
    // Marks the window changed on every change (rule 1); false for fields
    // whose change handler does it itself.
    bool marksDirty = true;
};

// A child of the window whose fields it runs; its connections end with it.
class CodeFieldEditors : public QObject {
public:
    // The window's lookup flag and dirty flag, both owned by the window, which
    // is also the parent of the lookup dialogs.
    CodeFieldEditors(bool& bInLookup, bool& bFormDirty, QWidget* window);
    // The same for a window that keeps a lookup flag and no dirty flag, and
    // for one that keeps neither: the editors keep what the window does not.
    CodeFieldEditors(bool& bInLookup, QWidget* window);
    explicit CodeFieldEditors(QWidget* window);

    // The lookup flag: up while a lookup of one of the fields runs.
    bool InLookup() const { return m_inLookup; }
    // The dirty flag: set by rule 1.
    bool Changed() const { return m_dirty; }

    // Connects the field's events by the rules above.
    void Add(const CodeFieldDef& def);

    // Runs the lookup of the field as its button does (tests, and fields whose
    // button is pressed through other means).
    void RunLookup(const CodeFieldDef& def);
    // The same for a field added before; false when it has no lookup.
    bool RunLookup(const fpField* field);

    // How a prepared lookup dialog is shown; by default exec(). Tests put an
    // answer in its place; an empty function restores the default.
    using LookupShow = std::function<void(frmLookup&)>;
    static void SetLookupShow(LookupShow show);

    // Validation rule 5 on a text field: empties it when sTable has no row
    // whose sKey is its text ("L": compared as a number). An empty field is
    // left alone.
    static void ValidateField(fpText* field, const QString& sTable, const QString& sKey,
                              const QString& sType = QString());
    // ValidateField as an action (an Enter or leave action of the table).
    static std::function<void()> Validator(fpText* field, const char* table, const char* key,
                                           const char* type = "");
    // The choice of a floor list into its field and the building's, of a
    // room list into the room's, the floor's and the building's.
    static std::function<void(const frmLookup&)> FloorChoice(fpText* floor, fpText* building);
    static std::function<void(const frmLookup&)> RoomChoice(fpText* room, fpText* floor, fpText* building);

private:
    bool m_ownInLookup = false;
    bool m_ownDirty = false;
    bool& m_inLookup;
    bool& m_dirty;
    QWidget* m_parent;
    QVector<CodeFieldDef> m_defs;
};
