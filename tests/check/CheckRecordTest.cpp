// What morvalet-check hands the document of a run: the run's record, with the file's own
// separator or the one --separator names, and the very lines it printed.

#include "check/CheckCommand.h"

#include "rafterfile/RafterStorage.h"
#include "run/RunRecord.h"
#include "tests/rafterfile/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The build must define MORVALET_EXAMPLES as a string; paths are made by appending "/name", so it
// needs no trailing slash.
const std::string kExamples = MORVALET_EXAMPLES;

struct TChecked {
    // Stays -1 until the command returns, so an unset result can't pass for the exit code 0 that
    // the tests expect of a completed run.
    int Exit = -1;
    std::string Out;
    std::optional<TRunRecord> Record; // what the document was asked for
    std::string PdfPath;
};

// The stream must be open for both writing and reading, as std::tmpfile opens it. Rewinding comes
// first because the command leaves the position at the end of what it wrote.
std::string ReadAll(std::FILE *file)
{
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, read);
    return text;
}

// Runs the command with a callback in place of the PDF writer, which only keeps the path and the
// record. The callback writes no PDF, so the tests can name one under /nowhere. What goes to err
// is dropped.
TChecked Check(const std::vector<std::string_view> &arguments)
{
    TChecked checked;
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    checked.Exit = RunCheckCommand(arguments, out, err,
                                   [&checked](std::string_view path, const TRunRecord &record) {
                                       // Path and record are copied because they arrive as a view
                                       // and a reference, while the tests read them after the
                                       // command has returned.
                                       checked.PdfPath = path;
                                       checked.Record = record;
                                       return TRunPdfResult();
                                   });
    // Read before closing: a std::tmpfile stream is deleted when it is closed.
    checked.Out = ReadAll(out);
    std::fclose(out);
    std::fclose(err);
    return checked;
}

TEST(CheckRecord, TheDocumentTakesTheRunsSeparatorTextsAndPrintedLines)
{
    struct TCase {
        const char *Name;
        std::vector<std::string_view> Options;
        char Separator;
        const char *SnowFactor;
    };
    const TCase cases[] = {
        { "the file's own separator", {}, ',', "1,6" },
        { "--separator rewrites the texts", { "--separator", "." }, '.', "1.6" },
    };
    const std::string file = kExamples + "/passing-roof.morvalet";
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string_view> arguments = c.Options;
        // The arguments are views, so file is declared outside the loop and outlives them.
        arguments.insert(arguments.end(), { "--pdf", "/nowhere/расчет.pdf", file });
        const TChecked checked = Check(arguments);
        EXPECT_EQ(checked.Exit, 0);
        ASSERT_TRUE(checked.Record);
        const TRunRecord &record = *checked.Record;
        EXPECT_EQ(checked.PdfPath, "/nowhere/расчет.pdf");
        EXPECT_EQ(record.DecimalSeparator, c.Separator);
        EXPECT_EQ(record.Input.TextSnowFactor, c.SnowFactor);
        // A whole number has no separator to rewrite, so both cases expect the same text.
        EXPECT_EQ(record.Input.TextRafterWidth, "75");
        EXPECT_EQ(record.FilePath, file);
        EXPECT_EQ(record.FileName, "passing-roof.morvalet");
        ASSERT_TRUE(record.Diagrams);
        // The lines the document shows are the lines printed, numbers and separator alike.
        std::string printed = file + "\n";
        for (const TReportLine &line : record.ReportLines)
            printed += line.Text + "\n";
        EXPECT_EQ(checked.Out, printed);
        // With the case's separator this looks for "Запас 110,82%." in the first case and "Запас
        // 110.82%." in the second.
        EXPECT_NE(record.ReportLines[3].Text.find(std::string("Запас 110") + c.Separator + "82%."),
                  std::string::npos);
    }
}

TEST(CheckRecord, TheDocumentTakesTheFilesProjectDetails)
{
    const TTempFolder folder;
    const TProjectDetails details = { "Жилой дом", "", "ООО \"Кровля\"", "Иванов И. И." };
    const std::string withDetails = (folder / "дом.morvalet").string();
    const std::string without = (folder / "без сведений.morvalet").string();
    // One input is saved twice, so the two files differ only in their project details.
    TRafterInput input = LoadRafterFile(kExamples + "/passing-roof.morvalet").File.Input;
    WriteBytes(withDetails, FormatRafterFile(TRafterFile{ input, ',', details }));
    // The details left out of the braces are value-initialised, which is why the loop expects
    // TProjectDetails{} for this file.
    WriteBytes(without, FormatRafterFile(TRafterFile{ input, ',' }));

    for (const auto &[file, expected] :
         { std::pair{ withDetails, details }, std::pair{ without, TProjectDetails{} } }) {
        SCOPED_TRACE(file);
        const TChecked checked = Check({ "--pdf", "/nowhere/расчет.pdf", file });
        EXPECT_EQ(checked.Exit, 0);
        ASSERT_TRUE(checked.Record);
        EXPECT_EQ(checked.Record->Project, expected);
        EXPECT_EQ(checked.Record->FileName, std::filesystem::path(file).filename().string());
    }
}

TEST(CheckRecord, ARunThatDoesNotCompleteHasNoDocument)
{
    const TChecked checked = Check({ "--pdf", "/nowhere/расчет.pdf", "/nowhere/нет.morvalet" });
    EXPECT_EQ(checked.Exit, 3);
    // Record is set only inside the callback, so an empty one shows that no document was asked
    // for.
    EXPECT_FALSE(checked.Record);
}

} // namespace
