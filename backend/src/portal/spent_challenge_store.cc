/*
 * Records a used challenge with an insert that does nothing on a repeat, after first deleting
 * expired rows.
 */
#include "portal/spent_challenge_store.h"

namespace tavrimo::portal {

Result<bool> StoredSpentChallenges::Spend(const std::string& challenge, std::int64_t expires_at,
                                          std::int64_t now) {
  return store_.With([&](store::ModelStore& models) -> Result<bool> {
    auto& db = models.db();
    if (auto s = db.Exec("DELETE FROM portal_spent_challenges WHERE expires_at < ?", {now}); !s)
      return s.error();
    if (auto s = db.Exec("INSERT INTO portal_spent_challenges (challenge, expires_at) VALUES (?, ?)"
                         " ON CONFLICT (challenge) DO NOTHING",
                         {challenge, expires_at});
        !s) {
      return s.error();
    }
    // Must directly follow the insert: a first use changes one row and gives true, a repeat
    // changes none and gives false.
    return db.Changes() == 1;
  });
}

}  // namespace tavrimo::portal
