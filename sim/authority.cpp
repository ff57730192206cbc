#include "model.hpp"

namespace vantorr {

Principal local_operator() { return Principal{WorldIdentity{}.owner}; }

}  // namespace vantorr
