#pragma once

#include "core/AppLanguage.h"
#include "core/Records.h"

#include <QList>

// The two playbooks a new user starts with, for both sides of a sales contract: the buyer's
// ("采购（买方）") and the seller's ("销售（卖方）"), seven rules each, in the given language. Their
// ids are fixed, so the same starter is the same playbook on every start until the user keeps
// their own list (then the file holds whatever they made of them, deletions included).
namespace StarterPlaybooks {

QList<Playbook> all(AppLanguage language);

} // namespace StarterPlaybooks
