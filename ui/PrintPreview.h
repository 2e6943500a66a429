#pragma once

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

// The print preview lives in a module of its own, loaded with Qt Print Support the first time it is
// asked for, so that a start-up that prints nothing maps neither library. It is found and checked
// as every module of the program is (storage/ProgramModule.h): only in lib/morvalet/modules/
// beside the program's bin/, and of the program's own version.

// Draws a document's pages onto the preview's or the printer's device.
using TPagePainter = std::function<void(QPagedPaintDevice &device)>;

// Shows the print preview of the document named documentName, modally over window and titled
// title: on A4 in portrait, at three quarters of the window's screen, its pages drawn by paint for
// the preview and again for the printer when its button prints them. Returns an empty text once
// the preview has closed, or, when the print module cannot be loaded, why (a Russian sentence:
// "Модуль печати не найден: «…».").
QString ShowPrintPreview(QWidget &window, const QString &title, const QString &documentName,
                         const TPagePainter &paint);

// The module's one entry, which ShowPrintPreview calls: the preview itself, with Qt Print Support.
// The module is loaded by name, so its entry has C linkage; the program and the module are built
// together with the same compiler and Qt, so C++ types may cross.
using TPrintPreviewEntry = void (*)(QWidget &window, const QString &title,
                                    const QString &documentName, const TPagePainter &paint);
inline constexpr char kPrintPreviewEntryName[] = "MorvaletShowPrintPreview";
