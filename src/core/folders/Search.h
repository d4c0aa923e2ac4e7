#pragma once

#include <QString>

namespace qv {

class Dataset;
class Tdm;

// Empties Search and fills it with the rows of folder that match text, in the folder's order: text occurs in
// the plain body, the subject, the sender's or recipient's address or (not in Sent) the sender's name, with
// the letters A to Z compared without case. A null column counts as empty text. Result rows keep Ran, so the
// preview shows their inline images. One transaction. Returns how many rows were found.
int SearchFolder(Tdm& dm, Dataset& folder, const QString& text);

} // namespace qv
