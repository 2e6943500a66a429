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

// The faces the document is drawn in are looked for before anything is painted: its text's,
// Liberation Sans, and the one that has the verdict marks, DejaVu Sans. Without them Qt would draw
// in whatever face it finds, the marks as empty boxes or nothing, so no document is drawn. Returns
// an empty text when both are there, else the reason, naming the missing ones: "Не найдены шрифты
// документа: Liberation Sans и DejaVu Sans (знаки ✓ и ✗)." (needs a QGuiApplication).
QString MissingDocumentFaces();

// Paints the document onto device, page after page: sets A4 portrait and the page margins first
// where the device allows, and scales the pages to fit a device that keeps another paper size.
// Returns an empty text, else the reason: the faces' (nothing is painted), or "Не удалось
// нарисовать документ." when no painter could begin on device.
QString PaintRunDocument(QPagedPaintDevice &device, const TRunRecord &record,
                         const std::string &moment);

// Writes the document as PDF 1.4 with its fonts embedded into output, open for writing.
// Returns an empty text, else the reason it could not be written, as PaintRunDocument's.
QString WriteRunDocumentPdf(QIODevice &output, const TRunRecord &record, const std::string &moment);

// Draws the PDF into memory and writes it to the file path (a name that QFile::encodeName gives
// the system's bytes of) by the rules of ReplaceFileAtomically: atomically, through symbolic links,
// never into a file that is not a regular one, so that a failure leaves whatever stood there.
// Returns an empty text on success, else the reason in Russian ("Нет прав на запись в папку.",
// "Это устройство, а не файл.", the faces', ...); nothing is written without the faces.
QString SaveRunDocumentPdf(const QString &path, const TRunRecord &record,
                           const std::string &moment);
// The same for a path in the system's own bytes, as a command line names it: a name that is not
// valid UTF-8 is written as it stands.
QString SaveRunDocumentPdf(const std::filesystem::path &path, const TRunRecord &record,
                           const std::string &moment);
