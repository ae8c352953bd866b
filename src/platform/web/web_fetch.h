// The page's assets that are not packed into its start-up download: each is fetched from beside the
// page, into the same place of the file system as the packed ones, the first time the game asks for it.
// The browser's own cache keeps it for the next visit.
#pragma once

#include <string>

#include "platform/asset_fetch.h"

namespace qm {

// `relative` is the asset's name in the page's folder, `path` where the game reads it. The first call
// starts the fetch and answers pending, as later calls do until it has arrived (ready) or failed; a
// failed fetch is started again by the next call.
AssetFetch fetch_page_asset(const std::string& relative, const std::string& path);

}  // namespace qm
