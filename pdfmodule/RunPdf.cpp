#include "pdfmodule/RunPdf.h"

#include "pdfmodule/RunPdfModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The module's file, found from the program's own file: the kernel's link names it whatever path,
// link or working folder the program was started by, so neither the environment nor the current
// folder can choose what is loaded.
std::string ModuleFile(std::string &failure)
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) {
        failure = "Не удалось узнать, где установлена программа: нет доступа к /proc/self/exe.";
        return {};
    }
    return (program.parent_path() / MORVALET_PDF_MODULE).lexically_normal().string();
}

std::string Quoted(const std::string &file)
{
    return "«" + file + "»";
}

// The module's table; nullptr, with the reason in failure, when it cannot be used.
const TRunPdfModule *LoadModule(std::string &failure)
{
    const std::string file = ModuleFile(failure);
    if (file.empty())
        return nullptr;
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        failure = "Модуль документов PDF не найден: " + Quoted(file) + ".";
        return nullptr;
    }
    // Every symbol bound now, so that a library missing from the system is named here rather than
    // ending the program halfway through the document; the module's own names stay its own.
    void *const handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *const why = dlerror();
        failure = "Модуль документов PDF " + Quoted(file)
                + " не загружается: " + (why ? why : "неизвестная ошибка") + ".";
        return nullptr;
    }
    // The module stays loaded: Qt is not made to be unloaded.
    const auto entry = reinterpret_cast<TRunPdfModuleEntry *>(dlsym(handle, kRunPdfModuleEntry));
    const TRunPdfModule *const module = entry ? entry() : nullptr;
    if (!module || !module->Version || std::string_view(module->Version) != MORVALET_VERSION
        || !module->Write) {
        failure = "Модуль документов PDF " + Quoted(file)
                + " от другой версии программы, а нужен от версии " MORVALET_VERSION ".";
        return nullptr;
    }
    return module;
}

} // namespace

std::string WriteRunPdf(std::string_view path, const TRunRecord &record)
{
    std::string failure;
    const TRunPdfModule *const module = LoadModule(failure);
    return module ? module->Write(path, record) : failure;
}
