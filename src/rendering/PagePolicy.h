#pragma once

#include <QString>

// The Content-Security-Policy every result page is served with. The pages show model output that
// a hostile contract can steer; even if something slipped past the sanitiser, the page may run
// only its own inline scripts (named by their hashes) and its libraries, and may load nothing from
// the network, embed no objects or frames, and submit no forms.
namespace PagePolicy {

// The policy for this page: its inline scripts by SHA-256 hash, the bundled libraries from the
// page scheme and their CDN fallbacks by exact address.
QString contentSecurityPolicy(const QString &html);

// The page with the policy as a <meta http-equiv> element at the top of its head, ahead of every
// script (after the charset declaration, which must come first).
QString withContentSecurityPolicy(const QString &html);

} // namespace PagePolicy
