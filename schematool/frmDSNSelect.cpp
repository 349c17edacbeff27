/*
 * Offers the ODBC data sources that are not user data sources and hands back the chosen name with
 * its engine class. Form_Load keeps names and driver texts in two parallel lists, so the position
 * of a name finds the text that ClassifyDriver needs. The caller reads sDSN, sDSNDriver and
 * bCancel once the dialog has ended.
 */
#include "schematool/frmDSNSelect.h"

#include "core/EngineTable.h"
#include "core/modZTQ.h"
#include "platform/odbcdsn.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rst {

frmDSNSelect::frmDSNSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDSNSelect"));
    setWindowTitle(QStringLiteral("Select DSN"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(::modZTQ::TwipsToPixels(4500), ::modZTQ::TwipsToPixels(5475));
    auto* v = new QVBoxLayout(this);
    lstDSNs = new QListWidget(this);
    lstDSNs->setObjectName(QStringLiteral("lstDSNs"));
    lstDSNs->setSortingEnabled(true);
    v->addWidget(lstDSNs);
    auto* h = new QHBoxLayout;
    h->addStretch();
    cmdOpen = new QPushButton(QStringLiteral("&Open"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    h->addWidget(cmdOpen);
    h->addWidget(cmdCancel);
    v->addLayout(h);
    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(lstDSNs, &QListWidget::itemDoubleClicked, this, [this] { cmdOpen_Click(); });
    Form_Load();
}

void frmDSNSelect::ListDataSources(QString& names, QString& descriptions)
{
    names.clear();
    descriptions.clear();
    for (const auto& e : platform::odbc::listDataSources(32, 128)) {
        // Each entry brings a leading bar, and the first one is cut off below: sources A and B
        // give "A|B" and "A (x)|B (y)".
        names += QLatin1Char('|') + e.name;
        descriptions += QLatin1Char('|') + e.name + QStringLiteral(" (") + e.description + QLatin1Char(')');
    }
    if (names.startsWith(QLatin1Char('|')))
        names.remove(0, 1);
    if (descriptions.startsWith(QLatin1Char('|')))
        descriptions.remove(0, 1);
}

bool frmDSNSelect::IsUserDSN(const QString& name)
{
    return platform::odbc::userDataSourceExists(name);
}

void frmDSNSelect::Form_Load()
{
    lstDSNs->clear();
    sDSNDriver.clear();
    QString names, descriptions;
    ListDataSources(names, descriptions);
    m_names = names.split(QLatin1Char('|'));
    m_drivers = descriptions.split(QLatin1Char('|'));
    for (const QString& n : m_names) {
        // Splitting an empty text still yields one empty name, so with no sources this test keeps
        // a blank row out of the list.
        if (!n.isEmpty() && !IsUserDSN(n))
            lstDSNs->addItem(n);
    }
}

QString frmDSNSelect::ClassifyDriver(const QString& entry)
{
    return EngineTable::EngineClassOfDriver(entry);
}

void frmDSNSelect::cmdOpen_Click()
{
    const QListWidgetItem* item = lstDSNs->currentItem();
    const QString selected = item ? item->text() : QString();
    if (lstDSNs->count() == 0 || selected.isEmpty())
        return;
    sDSN = selected;
    sDSNDriver.clear();
    // The widget's row would not do as the index: the widget is sorted and leaves out user
    // sources, while m_names keeps the order that m_drivers follows.
    const qsizetype i = m_names.indexOf(sDSN);
    sDSNDriver = ClassifyDriver(i >= 0 ? m_drivers.value(i) : QString());
    hide();
    done(QDialog::Accepted);
}

void frmDSNSelect::cmdCancel_Click()
{
    bCancel = true;
    hide();
    done(QDialog::Rejected);
}

} // namespace rst
