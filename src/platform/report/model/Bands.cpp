/*
 * Tells data bands, from master to the deeper levels, from other bands by kind alone.
 */
#include "platform/report/model/Bands.h"

namespace rpt {

bool Band::isDataBand() const
{
    switch (m_kind) {
    case BandKind::MasterData:
    case BandKind::DetailData:
    case BandKind::SubdetailData:
    case BandKind::DeeperData:
        return true;
    default:
        return false;
    }
}

}  // namespace rpt
