#pragma once

#include "run/RunDocumentContent.h"
#include "run/RunRecord.h"

#include <filesystem>
#include <string>

class QIODevice;
class QPagedPaintDevice;
class QString;

// The document of one completed run, to print or to keep as PDF: on two A4 pages in portrait, the
// header, the inputs the run read exactly as typed, the collected (or given) loads, the beam, the
// forces on the supports (reactions, vertical loads and shear), the section check, the ten report
// lines with a mark for each verdict, the scheme and the diagrams, and a footer with the
// assumptions of the check. Printing, the PDF export and the command line all draw it through
// PaintRunDocument, so that they cannot differ. What it says is the run record's
// (ComposeRunDocument); moment is when the document was made, as the header shows it:
// "16.12.2026 11:30".

// Paints the document onto device, page after page: sets A4 portrait and the page margins first
// where the device allows, and scales the pages to fit a device that keeps another paper size.
// Returns false when no painter could begin on device.
bool PaintRunDocument(QPagedPaintDevice &device, const TRunRecord &record,
                      const std::string &moment);

// Writes the document as PDF 1.4 with its fonts embedded into output, open for writing.
// Returns false when it could not be written.
bool WriteRunDocumentPdf(QIODevice &output, const TRunRecord &record, const std::string &moment);

// Draws the PDF into memory and writes it to the file path (a name that QFile::encodeName gives
// the system's bytes of) by the rules of ReplaceFileAtomically: atomically, through symbolic links,
// never into a file that is not a regular one, so that a failure leaves whatever stood there.
// Returns an empty text on success, else the reason in Russian ("Нет прав на запись в папку.",
// "Это устройство, а не файл.", ...).
QString SaveRunDocumentPdf(const QString &path, const TRunRecord &record,
                           const std::string &moment);
// The same for a path in the system's own bytes, as a command line names it: a name that is not
// valid UTF-8 is written as it stands.
QString SaveRunDocumentPdf(const std::filesystem::path &path, const TRunRecord &record,
                           const std::string &moment);
