#pragma once
// CHive: the schema tool's one container, a keyed collection of values held
// in a red-black tree over a pool of numbered nodes, with an index list that
// gives every item a position 1..Count and, for an ordered set, the list of
// keys in the order they were added.
//
// Text keys are compared without regard to letter case (CompareMode 1, the
// default); a missing key yields an empty item, and a refused Add changes
// nothing. While RaiseError is false (always, in the tool) every refusal is
// recorded in Errors instead of thrown; with RaiseError true it is thrown as
// HiveError.
//
// Sets made by HiveModule::NewHiveSet enumerate in insertion order:
//
//     auto tables = HiveModule::NewHiveSet();
//     tables->Add(FromObject(columns), QStringLiteral("WR"));
//     tables->initEnum(false);
//     while (tables->hasMoreElements()) {
//         QVariant key;
//         auto columns = ObjectOf<CHive>(tables->nextElement(&key));
//         ...
//     }
//
// A key or position argument that is a whole number of the 16-bit, 32-bit or
// byte kinds (qint16, int, uchar) is a position; any other value is a key. In
// zero-based mode (NewHiveArray) number-like keys become the text "zbi" and
// the number, so 7 and "7" are the same key.

#include "schematool/CErrorCollection.h"
#include "schematool/rstVariant.h"

#include <memory>
#include <vector>

namespace rst {

// An error of the collection: number -2147216504 + code, source "CHive.<procedure>".
struct HiveError : std::runtime_error {
    HiveError(qint32 n, const QString& s, const QString& d)
        : std::runtime_error(d.toStdString()), number(n), source(s), description(d)
    {
    }
    qint32 number;
    QString source;
    QString description;
};

class CHive : public HiveObject {
public:
    static constexpr qint32 ErrBase = -2147216504;
    enum ErrCode : qint32 {
        ErrInvalidIndex = 1,
        ErrKeyNotFound = 2,
        ErrIntegerKey = 4,
        ErrDuplicateKey = 8,
        ErrEmptyKey = 4096,
    };

    CHive();
    ~CHive() override;

    std::shared_ptr<CErrorCollection> Errors;
    bool RaiseError = false;
    bool AllowDuplicate = false;
    bool zeroBasedArray = false;
    bool orderedSet = false;

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
    QString CreateGUIDKey();
    // Adds the item under the key (a generated key when none is given),
    // before or after the item of another key or position.
    void Add(const QVariant& Item, const QVariant& Key = QVariant(), const QVariant& before = QVariant(),
             const QVariant& after = QVariant());
    // Removes one item; its former position, 0 when nothing was removed.
    qint32 Remove(const QVariant& vKey);
    QVariant FindFirst(QVariant* KeyVal = nullptr, bool bStr = false);
    QVariant FindNext(QVariant* KeyVal = nullptr, bool bStr = false);
    void initEnum(bool bOrdered = false);
    bool hasMoreElements() const;
    QVariant nextElement(QVariant* KeyVal = nullptr, bool bStr = false);
    void addNext(const QVariant& Item);
    QVariant getStrItem(const QVariant& vKey);
    void init(qint32 InitialAllocVal, float GrowthFactorVal);
    qint32 clear();
    bool Exist(const QVariant& vKey);
    QVariant Item(const QVariant& vKey);
    void setItem(const QVariant& vKey, const QVariant& vNewValue);
    QVariant Key(qint32 Index);
    void setKey(qint32 Index, const QVariant& vNewKey);
    qint32 Count() const { return m_count; }
    qint32 CompareMode() const { return m_compareMode; }
    void setCompareMode(qint32 NewMode) { m_compareMode = NewMode; }

    // The item of a key as text ("" when missing, Null or an object).
    QString Text(const QVariant& vKey) { return getStrItem(vKey).toString(); }
    // The object a key holds, nullptr when none.
    template <class T>
    std::shared_ptr<T> Object(const QVariant& vKey)
    {
        return ObjectOf<T>(Item(vKey));
    }

    // Checks the red-black rules and the index list; the black height in
    // *height and the tree's depth in *depth. For tests.
    bool CheckTree(int* depth = nullptr) const;
    // The upper bound of the node table (0 before the first Add).
    qint32 NodeCapacity() const { return m_nodes.empty() ? 0 : qint32(m_nodes.size() - 1); }

private:
    struct HiveNode {
        qint32 left = 0;
        qint32 right = 0;
        qint32 parent = 0;
        qint32 colour = 0;  // 1 red, 0 black
        QVariant key;
        QVariant item;
    };
    // The node pool: a free list of node numbers.
    class CNode {
    public:
        void init(qint32 InitialAllocVal, float GrowthFactorVal);
        qint32 Alloc();
        void Free(qint32 Index);

    private:
        std::vector<qint32> m_free;  // indexed from 1
        qint32 m_head = 0;
        float m_growth = 1.5f;
    };

    void HandleError(qint32 code, const QString& procedure);
    qint32 GetIndex(const QVariant& vKey);
    qint32 FindPosition(qint32 node) const;
    qint32 FindNode(const QVariant& key) const;
    void RotateLeft(qint32 x);
    void RotateRight(qint32 x);
    void InsertFixup(qint32 x);
    void DeleteFixup(qint32 x);
    qint32 GetNextNode();
    QVariant NextItem(QVariant* KeyVal, bool bStr);
    void ShiftIndexDown(qint32 position);
    void ShiftIndexUp(qint32 position);
    QVariant NormalizeKey(const QVariant& key) const;
    void AppendOrder(const QVariant& key);
    int compare(const QVariant& k, const QVariant& n) const;
    bool less(const QVariant& k, const QVariant& n) const { return compare(k, n) < 0; }
    static QVariant asText(const QVariant& v);

    float m_growth = 1.5f;
    qint32 m_initial = 100;
    std::vector<HiveNode> m_nodes;   // 0..U, node 0 the sentinel
    std::vector<qint32> m_index;     // positions 1..Count in use
    qint32 m_root = 0;
    qint32 m_count = 0;
    std::unique_ptr<CNode> m_pool;
    qint32 m_compareMode = 1;
    std::vector<QVariant> m_order;   // keys by order number from 1 (entry 0 unused)
    qint32 m_orderCount = 0;
    // Enumeration state.
    qint32 m_counter = 1;
    bool m_bOrdered = false;
    qint32 m_cursor = 1;
    std::vector<qint32> m_stack;
    qint16 m_depth = 0;
    qint32 m_current = 0;
};

using CHivePtr = std::shared_ptr<CHive>;

namespace HiveModule {
// A collection with orderedSet true: enumerates in insertion order.
CHivePtr NewHiveSet();
// A collection with zeroBasedArray true: a map from numbers.
CHivePtr NewHiveArray();
} // namespace HiveModule

} // namespace rst
