#pragma once
// Used proof-of-work solutions kept in the server's database until their challenge expires, so
// that a solution cannot be sent again after a restart. Expired entries are dropped as new ones
// arrive.

#include "portal/proof_of_work.h"
#include "store/store.h"

namespace tavrimo::portal {

class StoredSpentChallenges : public SpentChallenges {
 public:
  /// `store` must outlive this object.
  explicit StoredSpentChallenges(store::Store& store) : store_(store) {}
  Result<bool> Spend(const std::string& challenge, std::int64_t expires_at,
                     std::int64_t now) override;

 private:
  store::Store& store_;
};

}  // namespace tavrimo::portal
