/*
 * Formats byte counts with the default QLocale, one decimal, traditional units.
 */
#include "text/LocalFormat.h"

#include <QLocale>

namespace qv {

QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace qv
