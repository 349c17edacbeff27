#pragma once
// SQL dialect and value helpers of modZTQ.

#include <QString>
#include <QVariant>

namespace modZTQ {

} // namespace modZTQ
