// Where an asset that is not in the start-up download stands: the browser page leaves some out of the
// files it loads before the game starts, and fetches each the first time the game asks for it.
#pragma once

namespace qm {

enum class AssetFetch { ready, pending, failed };

}  // namespace qm
