/*
 * Keeps three structures in step: m_nodes forms a red-black tree sorted by compare, m_index maps
 * positions to node numbers, and m_order lists keys for ordered sets. Add takes a node number from
 * the pool, enters it in the index and the tree, then rebalances; Remove unlinks a node and hands
 * its number back. Lookups pass through GetIndex or FindNode, where 0 means not found. Node 0 is
 * the shared black sentinel for a missing child. Enumeration state lives in the object, so only
 * one walk can run at a time.
 */
#include "schematool/CHive.h"

#include <QUuid>
#include <functional>
#include <cmath>

namespace rst {

namespace {

// With growth 1.5, 100 gives 150 and 3 gives 4, since 4.5 rounds to the even side. The result may
// be no larger than upper, so callers take the maximum of it and the bound they need.
qint32 grown(qint32 upper, float growth)
{
    // Rounded to the nearest whole number, halves to even.
    return qint32(std::nearbyint(double(upper) * double(growth)));
}

bool isText(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QString;
}

} // namespace

// ---------------------------------------------------------------------------
// The node pool.

void CHive::CNode::init(qint32 InitialAllocVal, float GrowthFactorVal)
{
    m_growth = GrowthFactorVal;
    // The free list is threaded through this array: a free slot holds the next free number and 0
    // ends the chain. Slot 0 is never handed out because node 0 is the sentinel.
    m_free.assign(size_t(InitialAllocVal) + 1, 0);
    for (qint32 i = 1; i < InitialAllocVal; ++i)
        m_free[size_t(i)] = i + 1;
    if (InitialAllocVal >= 1)
        m_free[size_t(InitialAllocVal)] = 0;
    m_head = InitialAllocVal >= 1 ? 1 : 0;
}

qint32 CHive::CNode::Alloc()
{
    // An empty list makes the pool grow: with numbers 1 to 100 in use, next becomes 150, slots 101
    // to 150 are chained and 101 is handed out. Taking at least upper + 1 guarantees a new number
    // even from size 0.
    if (m_head == 0) {
        const qint32 upper = qint32(m_free.size()) - 1;
        const qint32 next = std::max(grown(upper, m_growth), upper + 1);
        m_free.resize(size_t(next) + 1, 0);
        for (qint32 i = upper + 1; i < next; ++i)
            m_free[size_t(i)] = i + 1;
        m_free[size_t(next)] = 0;
        m_head = upper + 1;
    }
    const qint32 n = m_head;
    m_head = m_free[size_t(n)];
    return n;
}

void CHive::CNode::Free(qint32 Index)
{
    if (Index <= 0 || Index >= qint32(m_free.size()))
        return;
    // The freed number becomes the head, so the next Alloc reuses it first. Freeing the same
    // number twice in a row would make its slot point to itself.
    m_free[size_t(Index)] = m_head;
    m_head = Index;
}

// ---------------------------------------------------------------------------
// Construction.

CHive::CHive()
{
    m_stack.assign(32, 0);
    // Order numbers start at 1, so 33 entries hold 32 keys before AppendOrder enlarges the list.
    m_order.assign(33, QVariant());
}

CHive::~CHive()
{
    clear();
    Errors.reset();
}

QString CHive::CreateGUIDKey()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QString();
    return id.toString(QUuid::WithBraces).toUpper();
}

// ---------------------------------------------------------------------------
// Errors and comparison.

void CHive::HandleError(qint32 code, const QString& procedure)
{
    QString description;
    switch (code) {
    case ErrInvalidIndex: description = QStringLiteral("Invalid Index."); break;
    case ErrKeyNotFound: description = QStringLiteral("Key not Found in the Hive."); break;
    case ErrIntegerKey:
        description = QStringLiteral("Key cannot be Integer or Long or Byte or any kind of Fixed Digit.");
        break;
    case ErrDuplicateKey: description = QStringLiteral("Duplicate Key."); break;
    default: break;
    }
    // ErrKeyNotFound, for example, becomes -2147216502. A code without a case above, such as
    // ErrEmptyKey, is reported with an empty description.
    const qint32 number = ErrBase + code;
    if (RaiseError)
        throw HiveError(number, QStringLiteral("CHive.") + procedure, description);
    // A refusal can come before the first Add has built the storage, or after clear, when there is
    // no list yet.
    if (!Errors)
        Errors = std::make_shared<CErrorCollection>();
    Errors->Add(number, procedure, description, QString(), QString());
}

QVariant CHive::asText(const QVariant& v)
{
    if (IsEmpty(v) || IsNull(v) || IsObject(v))
        return QString();
    return TextOf(v);
}

// Returns below, equal to or above 0 for k against n, and defines the order of the tree. With a
// nonzero compare mode "WR" and "wr" are equal and so collide as duplicates. Two numbers compare
// by value, so 9.5 comes before 10.5, which text order would reverse. Changing the compare mode
// while items exist would leave the tree sorted by the old rule.
int CHive::compare(const QVariant& k, const QVariant& n) const
{
    if (m_compareMode != 0 && isText(k)) {
        const QString a = k.toString().toLower();
        const QString b = (isText(n) ? n.toString() : asText(n).toString()).toLower();
        return QString::compare(a, b, Qt::CaseSensitive);
    }
    const bool kNum = IsNumberKind(k), nNum = IsNumberKind(n);
    if (kNum && nNum) {
        const double a = k.toDouble(), b = n.toDouble();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (kNum)
        return -1;
    if (nNum)
        return 1;
    return QString::compare(asText(k).toString(), asText(n).toString(), Qt::CaseSensitive);
}

QVariant CHive::NormalizeKey(const QVariant& key) const
{
    // Numeric text is kept exactly as written, so 7 and "7" both become "zbi7" but "07" becomes
    // "zbi07", a different key.
    if (zeroBasedArray && !IsObject(key) && !IsEmpty(key) && !IsNull(key) && IsNumeric(key)) {
        const QString text = IsNumberKind(key) ? TextOf(key) : key.toString();
        return QString(QStringLiteral("zbi") + text);
    }
    return key;
}

// ---------------------------------------------------------------------------
// Lookup.

qint32 CHive::FindNode(const QVariant& key) const
{
    // If duplicates are allowed, the equal node nearest the root is found, which need not be the
    // first one added.
    qint32 x = m_root;
    while (x != 0) {
        const int c = compare(key, m_nodes[size_t(x)].key);
        if (c == 0)
            return x;
        x = c < 0 ? m_nodes[size_t(x)].left : m_nodes[size_t(x)].right;
    }
    return 0;
}

// Turns a position or a key into a node number and reports a miss itself. The key is not
// normalized here; callers that want 7 to mean the key "zbi7" must call NormalizeKey first, or it
// is taken as position 7.
qint32 CHive::GetIndex(const QVariant& vKey)
{
    if (IsWholeNumberKind(vKey)) {
        const qint32 pos = vKey.toInt();
        if (pos < 1 || pos > m_count) {
            HandleError(ErrInvalidIndex, QStringLiteral("GetIndex"));
            return 0;
        }
        return m_index[size_t(pos)];
    }
    const qint32 n = m_nodes.empty() ? 0 : FindNode(vKey);
    if (n == 0)
        HandleError(ErrKeyNotFound, QStringLiteral("FindNode"));
    return n;
}

qint32 CHive::FindPosition(qint32 node) const
{
    // Nodes do not store their position, so this is a linear scan; Remove and an Add with before
    // or after pay for it.
    for (qint32 p = 1; p <= m_count; ++p) {
        if (m_index[size_t(p)] == node)
            return p;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Adding.

void CHive::Add(const QVariant& Item, const QVariant& Key, const QVariant& before, const QVariant& after)
{
    QVariant key;
    if (IsEmpty(Key)) {
        key = CreateGUIDKey();
    } else {
        key = NormalizeKey(Key);
        // In zero-based mode a number has already become text by now, so this refuses whole
        // numbers only in the other modes, where they would be mistaken for positions.
        if (IsWholeNumberKind(key)) {
            HandleError(ErrIntegerKey, QStringLiteral("Add"));
            return;
        }
        if (isText(key) && key.toString().isEmpty()) {
            HandleError(ErrEmptyKey, QStringLiteral("Add"));
            return;
        }
    }
    // Storage is built on the first Add that gets this far. After clear, the order list and the
    // walk stack are empty as well and get their starting sizes back.
    if (!m_pool) {
        const bool afterClear = m_nodes.empty() && m_stack.empty();
        init(m_initial, m_growth);
        if (afterClear) {
            m_order.assign(33, QVariant());
            m_stack.assign(32, 0);
        }
    }
    // Descend to the future parent.
    qint32 parent = 0;
    qint32 x = m_root;
    while (x != 0) {
        parent = x;
        const int c = compare(key, m_nodes[size_t(x)].key);
        if (c == 0 && !AllowDuplicate) {
            HandleError(ErrDuplicateKey, QStringLiteral("Add"));
            return;
        }
        // An equal key goes to the right, the same side the linking step below picks, since less
        // is false for equal keys.
        x = c < 0 ? m_nodes[size_t(x)].left : m_nodes[size_t(x)].right;
    }
    // The anchor is resolved before a node is allocated, so a bad before or after leaves the tree
    // and the index untouched. If both are given, before wins.
    qint32 anchor = 0;
    if (!IsEmpty(before)) {
        anchor = GetIndex(before);
        if (anchor == 0) {
            HandleError(ErrKeyNotFound, QStringLiteral("Add"));
            return;
        }
    } else if (!IsEmpty(after)) {
        anchor = GetIndex(after);
        if (anchor == 0) {
            HandleError(ErrKeyNotFound, QStringLiteral("Add"));
            return;
        }
    }
    const qint32 n = m_pool->Alloc();
    const qint32 upper = qint32(m_nodes.size()) - 1;
    // The pool may have grown and returned a number past the table. From 100 nodes and number 101
    // the table grows to 150, in step with the pool, and the index gets room for as many
    // positions.
    if (n > upper) {
        const qint32 next = std::max(grown(upper, m_growth), n);
        m_nodes.resize(size_t(next) + 1);
        m_index.resize(size_t(next) + 3, 0);
    }
    // Taken only after the resize, which can move the nodes and would leave an earlier reference
    // dangling.
    HiveNode& node = m_nodes[size_t(n)];
    node.parent = parent;
    node.left = node.right = 0;
    // A new node is red, which leaves the black heights unchanged; only a red parent then needs
    // repair, in InsertFixup.
    node.colour = 1;
    // Counted before the index is touched, because ShiftIndexUp and the append below treat m_count
    // as the new last position.
    ++m_count;
    if (anchor != 0) {
        // With the anchor at position 2, before puts the new item at 2 and after puts it at 3; the
        // items from there on move up by one.
        qint32 p = FindPosition(anchor);
        if (IsEmpty(before))
            ++p;
        ShiftIndexUp(p);
        m_index[size_t(p)] = n;
    } else {
        m_index[size_t(m_count)] = n;
    }
    node.key = key;
    node.item = Item;
    if (parent == 0)
        m_root = n;
    else if (less(key, m_nodes[size_t(parent)].key))
        m_nodes[size_t(parent)].left = n;
    else
        m_nodes[size_t(parent)].right = n;
    if (orderedSet)
        AppendOrder(key);
    InsertFixup(n);
}

void CHive::ShiftIndexUp(qint32 position)
{
    // Positions position..Count-1 move up by one (Count already counts the new item).
    for (qint32 p = m_count; p > position; --p)
        m_index[size_t(p)] = m_index[size_t(p - 1)];
}

// Closes the gap at a position. It must run before m_count is lowered, since the old last slot is
// read and then zeroed.
void CHive::ShiftIndexDown(qint32 position)
{
    for (qint32 p = position; p < m_count; ++p)
        m_index[size_t(p)] = m_index[size_t(p + 1)];
    m_index[size_t(m_count)] = 0;
}

void CHive::AppendOrder(const QVariant& key)
{
    // The order number is raised before it is used, so the slot after the current count must
    // exist; 32 more are added when it does not.
    if (m_orderCount + 1 >= qint32(m_order.size()))
        m_order.resize(m_order.size() + 32);
    m_order[size_t(++m_orderCount)] = key;
}

void CHive::addNext(const QVariant& Item)
{
    // After initEnum(true) a zero-based collection gets the keys 0, 1, 2 and so on. The counter is
    // the one NextItem advances, so enumerating in between shifts the next key.
    if (m_bOrdered && zeroBasedArray) {
        Add(Item, QVariant(qint32(m_counter - 1)));
        ++m_counter;
    } else {
        Add(Item);
    }
}

// ---------------------------------------------------------------------------
// The tree.

void CHive::RotateLeft(qint32 x)
{
    auto& N = m_nodes;
    const qint32 y = N[size_t(x)].right;
    N[size_t(x)].right = N[size_t(y)].left;
    // Writing the parent only for a real child matters: Remove may have stored a parent in node 0
    // that DeleteFixup still needs.
    if (N[size_t(y)].left != 0)
        N[size_t(N[size_t(y)].left)].parent = x;
    if (y != 0)
        N[size_t(y)].parent = N[size_t(x)].parent;
    const qint32 px = N[size_t(x)].parent;
    if (px == 0)
        m_root = y;
    else if (x == N[size_t(px)].left)
        N[size_t(px)].left = y;
    else
        N[size_t(px)].right = y;
    N[size_t(y)].left = x;
    if (x != 0)
        N[size_t(x)].parent = y;
}

// The mirror of RotateLeft: the left child y takes the place of x, and the right subtree of y
// moves to the left of x.
void CHive::RotateRight(qint32 x)
{
    auto& N = m_nodes;
    const qint32 y = N[size_t(x)].left;
    N[size_t(x)].left = N[size_t(y)].right;
    if (N[size_t(y)].right != 0)
        N[size_t(N[size_t(y)].right)].parent = x;
    if (y != 0)
        N[size_t(y)].parent = N[size_t(x)].parent;
    const qint32 px = N[size_t(x)].parent;
    if (px == 0)
        m_root = y;
    else if (x == N[size_t(px)].right)
        N[size_t(px)].right = y;
    else
        N[size_t(px)].left = y;
    N[size_t(y)].right = x;
    if (x != 0)
        N[size_t(x)].parent = y;
}

// Repairs a red node under a red parent, working upwards from x. Adding A, B, C in turn puts red C
// under red B; B turns black, A turns red, and a left rotation at A makes B the root.
void CHive::InsertFixup(qint32 x)
{
    auto& N = m_nodes;
    auto P = [&](qint32 n) { return N[size_t(n)].parent; };
    while (x != m_root && N[size_t(P(x))].colour == 1) {
        // The grandparent is a real node, because a red parent cannot be the root, which is kept
        // black.
        const qint32 g = P(P(x));
        if (P(x) == N[size_t(g)].left) {
            const qint32 u = N[size_t(g)].right;
            // A red uncle needs only recolouring, but the grandparent is now red and may clash
            // with its own parent, so the loop goes on from there. A missing uncle is node 0 and
            // counts as black.
            if (N[size_t(u)].colour == 1) {
                N[size_t(P(x))].colour = 0;
                N[size_t(u)].colour = 0;
                N[size_t(g)].colour = 1;
                x = g;
            } else {
                // An inner grandchild is first rotated to the outside, so that the single rotation
                // below settles the clash.
                if (x == N[size_t(P(x))].right) {
                    x = P(x);
                    RotateLeft(x);
                }
                N[size_t(P(x))].colour = 0;
                N[size_t(P(P(x)))].colour = 1;
                RotateRight(P(P(x)));
            }
        } else {
            const qint32 u = N[size_t(g)].left;
            if (N[size_t(u)].colour == 1) {
                N[size_t(P(x))].colour = 0;
                N[size_t(u)].colour = 0;
                N[size_t(g)].colour = 1;
                x = g;
            } else {
                if (x == N[size_t(P(x))].left) {
                    x = P(x);
                    RotateRight(x);
                }
                N[size_t(P(x))].colour = 0;
                N[size_t(P(P(x)))].colour = 1;
                RotateLeft(P(P(x)));
            }
        }
    }
    N[size_t(m_root)].colour = 0;
    N[0].colour = 0;
}

// Runs after a black node was unlinked: paths through x are one black node short. The loop either
// moves the shortage up or ends it by a rotation. x may be node 0, whose parent Remove has set for
// this purpose.
void CHive::DeleteFixup(qint32 x)
{
    auto& N = m_nodes;
    auto P = [&](qint32 n) { return N[size_t(n)].parent; };
    while (x != m_root && N[size_t(x)].colour == 0) {
        if (x == N[size_t(P(x))].left) {
            qint32 w = N[size_t(P(x))].right;
            // A red sibling is rotated above the parent, which gives x a black sibling and leads
            // to one of the cases below.
            if (N[size_t(w)].colour == 1) {
                N[size_t(w)].colour = 0;
                N[size_t(P(x))].colour = 1;
                RotateLeft(P(x));
                w = N[size_t(P(x))].right;
            }
            // With two black nephews the sibling turns red, so both sides are equally short and
            // the shortage passes to the parent.
            if (N[size_t(N[size_t(w)].left)].colour == 0 && N[size_t(N[size_t(w)].right)].colour == 0) {
                N[size_t(w)].colour = 1;
                x = P(x);
            } else {
                // Only the near nephew is red; this rotation makes the far one red, as the final
                // rotation needs.
                if (N[size_t(N[size_t(w)].right)].colour == 0) {
                    N[size_t(N[size_t(w)].left)].colour = 0;
                    N[size_t(w)].colour = 1;
                    RotateRight(w);
                    w = N[size_t(P(x))].right;
                }
                N[size_t(w)].colour = N[size_t(P(x))].colour;
                N[size_t(P(x))].colour = 0;
                N[size_t(N[size_t(w)].right)].colour = 0;
                RotateLeft(P(x));
                // The shortage is settled, and setting x to the root ends the loop.
                x = m_root;
            }
        } else {
            qint32 w = N[size_t(P(x))].left;
            if (N[size_t(w)].colour == 1) {
                N[size_t(w)].colour = 0;
                N[size_t(P(x))].colour = 1;
                RotateRight(P(x));
                w = N[size_t(P(x))].left;
            }
            if (N[size_t(N[size_t(w)].right)].colour == 0 && N[size_t(N[size_t(w)].left)].colour == 0) {
                N[size_t(w)].colour = 1;
                x = P(x);
            } else {
                if (N[size_t(N[size_t(w)].left)].colour == 0) {
                    N[size_t(N[size_t(w)].right)].colour = 0;
                    N[size_t(w)].colour = 1;
                    RotateLeft(w);
                    w = N[size_t(P(x))].left;
                }
                N[size_t(w)].colour = N[size_t(P(x))].colour;
                N[size_t(P(x))].colour = 0;
                N[size_t(N[size_t(w)].left)].colour = 0;
                RotateRight(P(x));
                x = m_root;
            }
        }
    }
    // If the loop stopped at a red node, turning it black supplies the missing black.
    N[size_t(x)].colour = 0;
    N[0].colour = 0;
}

// ---------------------------------------------------------------------------
// Removing.

qint32 CHive::Remove(const QVariant& vKey)
{
    // The key goes to GetIndex as it is, so an int means a position even in zero-based mode;
    // setKey relies on that.
    const qint32 z = m_pool ? GetIndex(vKey) : 0;
    if (z == 0) {
        HandleError(ErrInvalidIndex, QStringLiteral("Remove"));
        return 0;
    }
    auto& N = m_nodes;
    // y is the node actually unlinked: z itself when it has at most one child, else its successor,
    // the leftmost node of the right subtree, which has no left child.
    qint32 y = z;
    if (N[size_t(z)].left != 0 && N[size_t(z)].right != 0) {
        y = N[size_t(z)].right;
        while (N[size_t(y)].left != 0)
            y = N[size_t(y)].left;
    }
    const qint32 x = N[size_t(y)].left != 0 ? N[size_t(y)].left : N[size_t(y)].right;
    // Written even when x is node 0, because DeleteFixup climbs from x through its parent.
    N[size_t(x)].parent = N[size_t(y)].parent;
    const qint32 py = N[size_t(y)].parent;
    if (py == 0)
        m_root = x;
    else if (y == N[size_t(py)].left)
        N[size_t(py)].left = x;
    else
        N[size_t(py)].right = x;
    // The successor's key and item move into z, so the two index entries are swapped to match.
    // With z at 2 and y at 5, position 2 now names the node to be freed and position 5 the moved
    // item, which slides to 4 when the gap closes.
    if (y != z) {
        N[size_t(z)].key = N[size_t(y)].key;
        N[size_t(z)].item = N[size_t(y)].item;
        const qint32 pz = FindPosition(z), pyPos = FindPosition(y);
        m_index[size_t(pz)] = y;
        m_index[size_t(pyPos)] = z;
    }
    // Unlinking a red node changes no black height, so only a black one needs repair.
    if (N[size_t(y)].colour == 0)
        DeleteFixup(x);
    N[0].parent = 0;
    // Clearing the values releases what the item held now, not when the node number is reused.
    N[size_t(y)].item = QVariant();
    N[size_t(y)].key = QVariant();
    N[size_t(y)].left = N[size_t(y)].right = N[size_t(y)].parent = 0;
    // After the swap this is the position of the item that was removed, and it is the return
    // value.
    const qint32 p = FindPosition(y);
    ShiftIndexDown(p);
    --m_count;
    m_pool->Free(y);
    return p;
}

// ---------------------------------------------------------------------------
// Reading.

bool CHive::Exist(const QVariant& vKey)
{
    if (!m_pool) {
        GetIndex(NormalizeKey(vKey));
        return false;
    }
    return GetIndex(NormalizeKey(vKey)) != 0;
}

QVariant CHive::Item(const QVariant& vKey)
{
    // On a miss GetIndex has already reported, so Errors gets a second entry here, naming Item.
    const qint32 n = GetIndex(NormalizeKey(vKey));
    if (n == 0) {
        HandleError(ErrKeyNotFound, QStringLiteral("Item"));
        return QVariant();
    }
    return m_nodes[size_t(n)].item;
}

void CHive::setItem(const QVariant& vKey, const QVariant& vNewValue)
{
    // An unknown key is not added; GetIndex reports it and the value is dropped.
    const qint32 n = GetIndex(NormalizeKey(vKey));
    if (n != 0)
        m_nodes[size_t(n)].item = vNewValue;
}

QVariant CHive::Key(qint32 Index)
{
    if (Index < 1 || Index > m_count) {
        HandleError(ErrInvalidIndex, QStringLiteral("Key[Read]"));
        return QVariant();
    }
    return m_nodes[size_t(m_index[size_t(Index)])].key;
}

void CHive::setKey(qint32 Index, const QVariant& vNewKey)
{
    if (Index < 1 || Index > m_count) {
        HandleError(ErrInvalidIndex, QStringLiteral("Key[Assign]"));
        return;
    }
    // Comparison ignores case by default, so changing only the case of a key is refused as a
    // duplicate too, unless duplicates are allowed.
    if (FindNode(vNewKey) != 0 && !AllowDuplicate) {
        HandleError(ErrDuplicateKey, QStringLiteral("Key[Assign]"));
        return;
    }
    // Taken out of the tree and placed again under the new key; the item
    // keeps its position in the index list.
    const qint32 node = m_index[size_t(Index)];
    // Copied first, because Remove clears the node's item.
    const QVariant item = m_nodes[size_t(node)].item;
    std::vector<qint32> saved(m_index.begin(), m_index.begin() + m_count + 1);
    // Switched off so that the inner Add does not enter the key in the order list; that is done
    // once at the end.
    const bool wasOrdered = orderedSet;
    orderedSet = false;
    Remove(QVariant(Index));
    const bool dup = AllowDuplicate;
    // The duplicate check was made above, so the inner Add need not repeat it.
    AllowDuplicate = true;
    Add(item, vNewKey);
    AllowDuplicate = dup;
    orderedSet = wasOrdered;
    // The new node stands last; put it back at the old position.
    const qint32 fresh = m_index[size_t(m_count)];
    // For Index 2 of 4 items, the new node stands at 4, positions 2 and 3 move to 3 and 4, and the
    // node goes to 2.
    for (qint32 p = m_count; p > Index; --p)
        m_index[size_t(p)] = m_index[size_t(p - 1)];
    m_index[size_t(Index)] = fresh;
    // The new key joins the end of the order list, so an ordered set enumerates the item by its
    // new place there although its position is unchanged.
    if (orderedSet)
        AppendOrder(m_nodes[size_t(fresh)].key);
}

QVariant CHive::getStrItem(const QVariant& vKey)
{
    const QVariant v = Item(vKey);
    if (IsNull(v) || IsObject(v))
        return QString();
    // A missing key arrives here as an empty value and stays empty, while Null and objects give
    // empty text.
    if (IsEmpty(v))
        return QVariant();
    return TextOf(v);
}

// ---------------------------------------------------------------------------
// Enumeration.

void CHive::initEnum(bool bOrdered)
{
    // A counter of 1 is also what makes GetNextNode start again from the root; m_cursor does the
    // same for the order list.
    m_counter = 1;
    m_bOrdered = bOrdered;
    m_cursor = 1;
    m_depth = 0;
    m_current = 0;
}

bool CHive::hasMoreElements() const
{
    // Counts calls rather than looking ahead: NextItem raises the counter each time, even when it
    // yields an empty item.
    return m_counter <= m_count;
}

QVariant CHive::FindFirst(QVariant* KeyVal, bool bStr)
{
    initEnum(false);
    return NextItem(KeyVal, bStr);
}

QVariant CHive::FindNext(QVariant* KeyVal, bool bStr)
{
    return NextItem(KeyVal, bStr);
}

QVariant CHive::nextElement(QVariant* KeyVal, bool bStr)
{
    return NextItem(KeyVal, bStr);
}

// Walks the tree in key order without recursion, one node per call. The stack holds node numbers,
// so the tree must not change between calls; a rotation would make them stale.
qint32 CHive::GetNextNode()
{
    if (m_counter == 1) {
        m_current = m_root;
        m_depth = 0;
    }
    // Nothing is left to visit: the tree is empty or the walk has ended.
    if (m_current == 0 && m_depth == 0) {
        HandleError(ErrKeyNotFound, QStringLiteral("GetNextNode"));
        return 0;
    }
    // Goes down to the smallest key not yet visited, stacking the nodes passed; their turn comes
    // once their left side is done.
    while (m_current != 0) {
        if (m_depth >= qint16(m_stack.size()))
            m_stack.resize(m_stack.size() + 32);
        m_stack[size_t(m_depth++)] = m_current;
        m_current = m_nodes[size_t(m_current)].left;
    }
    const qint32 m = m_stack[size_t(--m_depth)];
    m_current = m_nodes[size_t(m)].right;
    return m;
}

QVariant CHive::NextItem(QVariant* KeyVal, bool bStr)
{
    QVariant item, key;
    // Expects keys running from 0 without gaps. A missing number gives an empty item and still
    // uses up a step. The caller gets the plain number as key, not the "zbi" text.
    if (m_bOrdered && zeroBasedArray) {
        key = qint32(m_counter - 1);
        const QString k = QStringLiteral("zbi") + QString::number(m_counter - 1);
        const qint32 n = m_nodes.empty() ? 0 : FindNode(k);
        if (n != 0)
            item = m_nodes[size_t(n)].item;
    } else if (orderedSet) {
        // Remove leaves its key in the order list, so keys that no longer exist are passed over
        // here.
        while (m_cursor <= m_orderCount) {
            const QVariant k = m_order[size_t(m_cursor)];
            if ((isText(k) && k.toString().isEmpty()) || !Exist(k)) {
                ++m_cursor;
                continue;
            }
            item = Item(k);
            key = k;
            ++m_cursor;
            break;
        }
    } else if (m_pool) {
        const qint32 m = GetNextNode();
        if (m != 0) {
            item = m_nodes[size_t(m)].item;
            key = m_nodes[size_t(m)].key;
        }
    } else {
        HandleError(ErrKeyNotFound, QStringLiteral("GetNextNode"));
    }
    ++m_counter;
    if (bStr) {
        item = asText(item);
        key = asText(key);
    }
    if (KeyVal)
        *KeyVal = key;
    return item;
}

// ---------------------------------------------------------------------------
// Storage.

void CHive::init(qint32 InitialAllocVal, float GrowthFactorVal)
{
    m_growth = GrowthFactorVal;
    m_nodes.assign(size_t(InitialAllocVal) + 1, HiveNode());
    m_index.assign(size_t(InitialAllocVal) + 2, 0);
    m_root = 0;
    m_pool = std::make_unique<CNode>();
    m_pool->init(InitialAllocVal, GrowthFactorVal);
    Errors = std::make_shared<CErrorCollection>();
    m_depth = 0;
    m_count = 0;
}

// Drops the pool, so the next Add builds the storage anew. The flags such as orderedSet and the
// compare mode stay as they were.
qint32 CHive::clear()
{
    if (!m_pool)
        return 0;
    m_pool.reset();
    Errors.reset();
    m_nodes.clear();
    m_nodes.shrink_to_fit();
    m_index.clear();
    m_order.clear();
    m_stack.clear();
    m_root = 0;
    m_count = 0;
    m_orderCount = 0;
    m_depth = 0;
    m_current = 0;
    return 0;
}

bool CHive::CheckTree(int* depth) const
{
    // Returns before *depth is written, so the caller's value stays as it was for an empty
    // collection.
    if (m_count == 0)
        return m_root == 0;
    const auto& N = m_nodes;
    if (N[size_t(m_root)].colour != 0 || N[size_t(m_root)].parent != 0)
        return false;
    int maxDepth = 0;
    qint32 seen = 0;
    // Returns the black height, -1 when a rule is broken.
    std::function<int(qint32, int)> walk = [&](qint32 n, int d) -> int {
        if (n == 0)
            return 1;
        ++seen;
        maxDepth = std::max(maxDepth, d);
        const HiveNode& node = N[size_t(n)];
        // Missing children are node 0, so this test relies on the sentinel staying black.
        if (node.colour == 1 && (N[size_t(node.left)].colour == 1 || N[size_t(node.right)].colour == 1))
            return -1;
        if (node.left != 0 && (N[size_t(node.left)].parent != n || compare(N[size_t(node.left)].key, node.key) > 0))
            return -1;
        if (node.right != 0 && (N[size_t(node.right)].parent != n || compare(N[size_t(node.right)].key, node.key) < 0))
            return -1;
        // Both sides must have the same number of black nodes. A lone black root gets 1 from each
        // empty side and returns 2, at depth 1.
        const int l = walk(node.left, d + 1), r = walk(node.right, d + 1);
        if (l < 0 || r < 0 || l != r)
            return -1;
        return l + (node.colour == 0 ? 1 : 0);
    };
    if (walk(m_root, 1) < 0 || seen != m_count)
        return false;
    // Each position must name a different valid node; with as many positions as tree nodes, that
    // catches lost and doubled entries.
    std::vector<bool> used(N.size(), false);
    for (qint32 p = 1; p <= m_count; ++p) {
        const qint32 n = m_index[size_t(p)];
        if (n <= 0 || n >= qint32(N.size()) || used[size_t(n)])
            return false;
        used[size_t(n)] = true;
    }
    if (depth)
        *depth = maxDepth;
    return true;
}

namespace HiveModule {

CHivePtr NewHiveSet()
{
    auto h = std::make_shared<CHive>();
    // Must be set before the first Add, since only keys added while it is true enter the order
    // list.
    h->orderedSet = true;
    return h;
}

CHivePtr NewHiveArray()
{
    auto h = std::make_shared<CHive>();
    // Set before any key is stored, because Add builds the "zbi" form at that moment and lookups
    // then expect it.
    h->zeroBasedArray = true;
    return h;
}

} // namespace HiveModule

} // namespace rst
