#pragma once

namespace qv {

class Dataset;

// Removes the current row of the account list and what is kept of that account outside the data file: its
// password and sign-in in the keyring, its sign-in settings, and the certificates trusted for its two servers
// (unless another account still logs on there with the same user name).
void removeCurrentAccount(Dataset& accounts);

} // namespace qv
