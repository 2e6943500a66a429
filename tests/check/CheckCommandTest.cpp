// morvalet-check run as a process, as a script runs it: its exit codes, its text and JSON output
// and its usage errors.

#include "rafterfile/RafterFormat.h"
#include "tests/calc/DefaultInput.h"
#include "tests/rafterfile/TempFolder.h"
#include "tests/run/DomainCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kExamples = MORVALET_EXAMPLES;

struct TRun {
    int Exit = -1;
    std::string Out;
    std::string Err;
};

// How long a run may take before it counts as hung: far more than any document takes, even under
// the sanitizers.
constexpr auto kRunLimit = std::chrono::seconds(60);

// Runs program (a path, or a name looked up in PATH) with arguments, its output and errors caught
// in files (or the output sent to outTo, such as /dev/full). Exit is 127 when the program could
// not be started. A run that outlasts kRunLimit is killed and fails the test, so that a hang
// cannot stop the suite.
TRun RunProgram(const std::string &program, const std::vector<std::string> &arguments,
                const std::string &outTo = {})
{
    TTempFolder folder;
    const fs::path out = folder / "out";
    const fs::path err = folder / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outTo.empty())
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    else
        posix_spawn_file_actions_addopen(&actions, 1, outTo.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char *> argv{ const_cast<char *>(program.c_str()) };
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    TRun run;
    pid_t child;
    const int started = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(),
                                     environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        run.Exit = 127;
        return run;
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << program << " hung and was killed";
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by a signal: " << status;
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadBytes(out);
    run.Err = ReadBytes(err);
    return run;
}

// Runs morvalet-check with arguments.
TRun RunCheck(const std::vector<std::string> &arguments, const std::string &outTo = {})
{
    const TRun run = RunProgram(MORVALET_CHECK, arguments, outTo);
    if (run.Exit == 127)
        ADD_FAILURE() << "cannot start " << MORVALET_CHECK;
    return run;
}

// Runs program with arguments as RunProgram does, under the resource limit given (setrlimit in the
// child before it starts the program), and as "nobody" when asNobody and the tests run as root.
TRun RunLimited(const std::string &program, const std::vector<std::string> &arguments,
                int resource = -1, rlim_t limit = 0, bool asNobody = false)
{
    TTempFolder folder;
    const fs::path out = folder / "out";
    const fs::path err = folder / "err";
    std::vector<char *> argv{ const_cast<char *>(program.c_str()) };
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (in < 0 || outFd < 0 || errFd < 0 || ::dup2(in, 0) < 0 || ::dup2(outFd, 1) < 0
            || ::dup2(errFd, 2) < 0)
            ::_exit(125);
        for (int fd = 3; fd < 1024; ++fd)
            ::close(fd);
        constexpr uid_t kNobody = 65534;
        if (asNobody && ::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(125);
        if (resource >= 0) {
            struct rlimit value;
            ::getrlimit(resource, &value);
            value.rlim_cur = limit;
            if (::setrlimit(resource, &value) != 0)
                ::_exit(125);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    TRun run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << program << " hung and was killed";
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Out = ReadBytes(out);
    run.Err = ReadBytes(err);
    return run;
}

std::string Example(const std::string &name)
{
    return kExamples + "/" + name;
}

std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// The report of the window's initial input (strength fails), and of the same roof with a
// 75 x 200 mm rafter (both pass).
const std::string kDefaultReport = Lines({
        "Прочность не обеспечена.",
        "По прогибам сечение проходит.",
        "",
        "Максимальный момент 241,7 кг*м. Несущая способность 195,0 кг*м.",
        "Максимальный прогиб 14,4 мм (пролет А). Допустимый прогиб 17,3 мм.",
        "",
        "Расчетные параметры.",
        "Момент сопротивления сечения W = 187,5 см3.",
        "Момент инерции сечения I = 1406,3 см4.",
        "Расчетное сопротивление на изгиб fmd = 10,4 МПа.",
});
const std::string kPassingReport = Lines({
        "Прочность обеспечена.",
        "По прогибам сечение проходит.",
        "",
        "Максимальный момент 246,7 кг*м. Несущая способность 520,0 кг*м. Запас 110,82%.",
        "Максимальный прогиб 4,2 мм (пролет А). Допустимый прогиб 17,3 мм.",
        "",
        "Расчетные параметры.",
        "Момент сопротивления сечения W = 500,0 см3.",
        "Момент инерции сечения I = 5000,0 см4.",
        "Расчетное сопротивление на изгиб fmd = 10,4 МПа.",
});

std::string WithPoints(std::string text)
{
    for (char &c : text) {
        if (c == ',')
            c = '.';
    }
    return text;
}

// Rafter files written for one test: the window's initial input with one change. The makers are
// public so that a table can name them.
class CheckFiles : public testing::Test
{
public:
    TTempFolder folder_;

    std::string Write(const std::string &name, const TRafterInput &input, char separator = ',')
    {
        const fs::path path = folder_ / name;
        WriteBytes(path, FormatRafterFile(TRafterFile{ input, separator }));
        return path.string();
    }

    std::string WriteBytesFile(const std::string &name, const std::string &bytes)
    {
        const fs::path path = folder_ / name;
        WriteBytes(path, bytes);
        return path.string();
    }

    std::string MissingSpanA()
    {
        TRafterInput input = DefaultInput(',');
        input.TextA = "";
        return Write("missing.morvalet", input);
    }

    std::string NotANumber()
    {
        TRafterInput input = DefaultInput(',');
        input.TextSnowFactor = "12a";
        return Write("error.morvalet", input);
    }

    std::string ZeroSpans()
    {
        TRafterInput input = DefaultInput(',');
        input.TextA = "0";
        input.TextB = "0";
        return Write("zero.morvalet", input);
    }

    std::string NotJson() { return WriteBytesFile("invalid.morvalet", "не JSON"); }

    std::string NoFile() { return (folder_ / "missing.morvalet").string(); }

    // What is not a regular file is refused at once, and nothing waits for a writer.
    std::string Fifo()
    {
        const fs::path path = folder_ / "pipe.morvalet";
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path.string();
    }

    std::string Socket()
    {
        const fs::path path = folder_ / "socket.morvalet";
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
        return path.string();
    }

    std::string Folder()
    {
        const fs::path path = folder_ / "folder.morvalet";
        fs::create_directory(path);
        return path.string();
    }

    // The window's edits hold 32767 characters: the window refuses this file with the same
    // reason. Written by hand, as the program's own writer refuses such a text.
    std::string LongSpan()
    {
        return WriteBytesFile(
                "long.morvalet",
                DefaultWith("\"spanA\": \"3\"", "\"spanA\": \"" + std::string(40001, '3') + "\""));
    }

    // A text of almost a mebibyte is refused in one line, not printed.
    std::string MebibyteText()
    {
        const std::size_t room = kMaxRafterFileSize
                - FormatRafterFile({ DefaultInput(',') }).size();
        return WriteBytesFile("large.morvalet",
                              DefaultWith("\"snowFactor\": \"1,6\"",
                                          "\"snowFactor\": \"" + std::string(room, 'x') + "\""));
    }

    // The window's initial input as a file, with one piece of its text replaced.
    static std::string DefaultWith(const std::string &from, const std::string &to)
    {
        std::string content = FormatRafterFile({ DefaultInput(',') });
        const std::size_t at = content.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? content : content.replace(at, from.size(), to);
    }
};

TEST(CheckCommand, PrintsEachFilesNameAndReport)
{
    const TRun run = RunCheck(
            { Example("default-input.morvalet"), Example("passing-roof.morvalet") });
    EXPECT_EQ(run.Out,
              Example("default-input.morvalet") + "\n" + kDefaultReport + "\n"
                      + Example("passing-roof.morvalet") + "\n" + kPassingReport);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Exit, 1);
}

TEST(CheckCommand, GivesEachExampleItsExitCode)
{
    EXPECT_EQ(RunCheck({ Example("default-input.morvalet") }).Exit, 1); // strength fails
    EXPECT_EQ(RunCheck({ Example("failing-roof.morvalet") }).Exit, 1);  // both fail
    EXPECT_EQ(RunCheck({ Example("given-loads.morvalet") }).Exit, 0);
    EXPECT_EQ(RunCheck({ Example("passing-roof.morvalet") }).Exit, 0);
}

TEST(CheckCommand, WritesOneJsonObjectPerReportOnOneLine)
{
    const TRun run = RunCheck({ "--json", Example("passing-roof.morvalet") });
    const std::string file = Example("passing-roof.morvalet");
    const std::string green = R"(, "color": "#008000", "bold": true})";
    EXPECT_EQ(
            run.Out,
            R"({"file": ")" + file
                    + R"(", "outcome": "report", "lines": [)"
                      R"({"text": "Прочность обеспечена.")"
                    + green + R"(, {"text": "По прогибам сечение проходит.")" + green
                    + R"(, {"text": "")" + green
                    + R"(, {"text": "Максимальный момент 246,7 кг*м. Несущая способность 520,0 кг*м. Запас 110,82%.")"
                    + green
                    + R"(, {"text": "Максимальный прогиб 4,2 мм (пролет А). Допустимый прогиб 17,3 мм.")"
                    + green + R"(, {"text": "")" + green + R"(, {"text": "Расчетные параметры.")"
                    + green + R"(, {"text": "Момент сопротивления сечения W = 500,0 см3.")" + green
                    + R"(, {"text": "Момент инерции сечения I = 5000,0 см4.")" + green
                    + R"(, {"text": "Расчетное сопротивление на изгиб fmd = 10,4 МПа.")" + green
                    + "]}\n");
    EXPECT_EQ(run.Exit, 0);
}

TEST(CheckCommand, ColoursAFailingReportAsTheWindowDoes)
{
    const TRun run = RunCheck({ "--json", Example("default-input.morvalet") });
    // Strength fails: its verdict and everything from the moment on are red.
    EXPECT_NE(run.Out.find(
                      R"({"text": "Прочность не обеспечена.", "color": "#ff0000", "bold": true})"),
              std::string::npos)
            << run.Out;
    EXPECT_NE(
            run.Out.find(
                    R"({"text": "По прогибам сечение проходит.", "color": "#008000", "bold": true})"),
            std::string::npos)
            << run.Out;
    EXPECT_NE(
            run.Out.find(
                    R"({"text": "Расчетное сопротивление на изгиб fmd = 10,4 МПа.", "color": "#ff0000", "bold": true}]})"),
            std::string::npos)
            << run.Out;
    EXPECT_EQ(run.Exit, 1);
}

// How a file can end short of a report, in both forms: the window's message, and its JSON object.
struct TEndCase {
    const char *Name;
    std::string (CheckFiles::*Make)(); // writes the file, returns its name
    std::string Text;                  // the message of the text form
    std::string Json;                  // the JSON object without its "file"
    int Exit;
};

void PrintTo(const TEndCase &c, std::ostream *os)
{
    *os << c.Name;
}

// The explanation of spans A and B both zero, with the window's captions.
const std::string kBothSpansZero = "Пролеты А и В в сумме равны нулю: расчет балки невозможен. "
                                   "Укажите в полях «Пролет А, м» и «Пролет В, м» длины больше "
                                   "нуля.";

class FileEnd : public CheckFiles, public testing::WithParamInterface<TEndCase>
{
};

TEST_P(FileEnd, GivesTheWindowsMessageInBothFormsAndItsExitCode)
{
    const TEndCase &c = GetParam();
    const std::string file = (this->*c.Make)();
    TRun run = RunCheck({ file });
    EXPECT_EQ(run.Out, file + "\n" + c.Text + "\n");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Exit, c.Exit);
    run = RunCheck({ "--json", file });
    EXPECT_EQ(run.Out, R"({"file": ")" + file + "\", " + c.Json + "}\n");
    EXPECT_EQ(run.Exit, c.Exit);
}

INSTANTIATE_TEST_SUITE_P(
        Ends, FileEnd,
        testing::Values(
                // The required-field message as it is, with the field's key.
                TEndCase{
                        "MissingText", &CheckFiles::MissingSpanA, "Укажите длину пролета А.",
                        R"("outcome": "missing", "field": "spanA", "message": "Укажите длину пролета А.")",
                        2 },
                // Errors as the error display shows them: with the final point.
                TEndCase{
                        "NotANumber", &CheckFiles::NotANumber,
                        "'12a' is not a valid floating point value.\n"
                        "Поле «Коэф. запаса для снега»: нужно число, а введено «12a».",
                        R"("outcome": "error", "message": "'12a' is not a valid floating point value.", "explanation": "Поле «Коэф. запаса для снега»: нужно число, а введено «12a».")",
                        2 },
                TEndCase{
                        "ArithmeticError", &CheckFiles::ZeroSpans,
                        "Invalid floating point operation.\n" + kBothSpansZero,
                        R"("outcome": "error", "message": "Invalid floating point operation.", "explanation": ")"
                                + kBothSpansZero + "\"",
                        2 },
                // A refused file with the reason, and one that cannot be opened at all.
                TEndCase{
                        "NotJson", &CheckFiles::NotJson,
                        "Файл не является документом JSON: неожиданный символ «н» (строка 1, "
                        "столбец 1).",
                        R"("outcome": "invalid-file", "message": "Файл не является документом JSON: неожиданный символ «н» (строка 1, столбец 1).")",
                        3 },
                TEndCase{ "NotFound", &CheckFiles::NoFile, "Файл не найден.",
                          R"("outcome": "invalid-file", "message": "Файл не найден.")", 3 },
                TEndCase{
                        "Fifo", &CheckFiles::Fifo, "Это именованный канал, а не файл.",
                        R"("outcome": "invalid-file", "message": "Это именованный канал, а не файл.")",
                        3 },
                TEndCase{ "Socket", &CheckFiles::Socket, "Это сокет, а не файл.",
                          R"("outcome": "invalid-file", "message": "Это сокет, а не файл.")", 3 },
                TEndCase{ "Folder", &CheckFiles::Folder, "Это папка, а не файл.",
                          R"("outcome": "invalid-file", "message": "Это папка, а не файл.")", 3 },
                TEndCase{
                        "TextLongerThanAnEditHolds", &CheckFiles::LongSpan,
                        "Текст поля «spanA» длиннее 32767 символов: столько поле окна не вмещает.",
                        R"("outcome": "invalid-file", "message": "Текст поля «spanA» длиннее 32767 символов: столько поле окна не вмещает.")",
                        3 },
                TEndCase{
                        "MebibyteOfText", &CheckFiles::MebibyteText,
                        "Текст поля «snowFactor» длиннее 32767 символов: столько поле окна не "
                        "вмещает.",
                        R"("outcome": "invalid-file", "message": "Текст поля «snowFactor» длиннее 32767 символов: столько поле окна не вмещает.")",
                        3 }),
        [](const testing::TestParamInfo<TEndCase> &info) { return info.param.Name; });

// A calculation that fails, from the window's initial input with some texts changed.
struct TFailureCase {
    const char *Name;
    bool GivenLoads;
    std::vector<std::pair<TInputField, std::string>> Texts;
    std::string Message;
    std::string Explanation;
};

void PrintTo(const TFailureCase &c, std::ostream *os)
{
    *os << c.Name;
}

class FailureRoute : public CheckFiles, public testing::WithParamInterface<TFailureCase>
{
};

// Each route names the field to change by its window caption and says what to change, in both
// forms; the message itself stays as it always was.
TEST_P(FailureRoute, ExplainsTheErrorInRussian)
{
    const TFailureCase &c = GetParam();
    TRafterInput input = DefaultInput(',');
    input.UseGivenLoads = c.GivenLoads;
    for (const auto &[field, text] : c.Texts)
        FieldText(input, field) = text;
    const std::string file = Write("failure.morvalet", input);
    TRun run = RunCheck({ "--json", file });
    EXPECT_EQ(run.Out,
              R"({"file": ")" + file + R"(", "outcome": "error", "message": ")" + c.Message
                      + R"(", "explanation": ")" + c.Explanation + "\"}\n");
    EXPECT_EQ(run.Exit, 2);
    run = RunCheck({ file });
    EXPECT_EQ(run.Out, file + "\n" + c.Message + "\n" + c.Explanation + "\n");
}

INSTANTIATE_TEST_SUITE_P(
        Routes, FailureRoute,
        testing::Values(
                TFailureCase{ "PastedPoint",
                              false,
                              { { ifA, "3.5" } },
                              "'3.5' is not a valid floating point value.",
                              "Поле «Пролет А, м»: нужно число, а введено «3.5». Дробную часть "
                              "отделяйте запятой: «3,5»." },
                TFailureCase{ "FractionalMillimetres",
                              false,
                              { { ifRafterWidth, "50,5" } },
                              "'50,5' is not a valid integer value.",
                              "Поле «Ширина сечения ноги, мм»: нужно целое число миллиметров, а "
                              "введено «50,5»." },
                // The cause names no field; the one whose initial text completes the run is.
                TFailureCase{ "SpanAFarTooLong",
                              false,
                              { { ifA, "99999" } },
                              "Floating point overflow.",
                              "Расчет прерван из-за значения «99999» в поле «Пролет А, м»: "
                              "получилось число, слишком большое для расчета. Проверьте это "
                              "значение." },
                TFailureCase{ "GivenLoadsSpanBFarTooLong",
                              true,
                              { { ifB, "99999" } },
                              "Floating point overflow.",
                              "Расчет прерван из-за значения «99999» в поле «Пролет В, м»: "
                              "получилось число, слишком большое для расчета. Проверьте это "
                              "значение." },
                TFailureCase{ "ZeroSpanA",
                              false,
                              { { ifA, "0" } },
                              "Invalid floating point operation.",
                              "Пролет А равен нулю: расчет балки невозможен. Укажите в поле "
                              "«Пролет А, м» длину больше нуля." },
                TFailureCase{ "ZeroSpanB",
                              false,
                              { { ifB, "0" } },
                              "Invalid floating point operation.",
                              "Пролет В равен нулю: расчет балки невозможен. Укажите в поле "
                              "«Пролет В, м» длину больше нуля." },
                TFailureCase{ "BothSpansZero",
                              false,
                              { { ifA, "0" }, { ifB, "0" } },
                              "Invalid floating point operation.",
                              kBothSpansZero },
                TFailureCase{ "Slope90",
                              false,
                              { { ifSlope, "90" } },
                              "Floating point overflow.",
                              "При таком угле наклона стропильная нога почти вертикальна: расчет "
                              "балки невозможен. Укажите в поле «Угол наклона, град» угол меньше "
                              "90°." },
                TFailureCase{ "ZeroBattenSpacing",
                              false,
                              { { ifBattenSpacing, "0" } },
                              "Floating point division by zero.",
                              "Шаг обрешетки равен нулю: нагрузку от обрешетки вычислить нельзя. "
                              "Укажите в поле «Шаг обрешетки, мм» шаг больше нуля." },
                TFailureCase{ "ZeroSection",
                              false,
                              { { ifRafterWidth, "0" } },
                              "Floating point division by zero.",
                              "Ширина сечения ноги равна нулю: момент инерции I равен нулю, и "
                              "прогиб вычислить нельзя. Укажите в поле «Ширина сечения ноги, мм» "
                              "ширину больше нуля." },
                TFailureCase{ "SectionModulusRoundsToZero",
                              false,
                              { { ifRafterWidth, "1" }, { ifRafterHeight, "2" } },
                              "Floating point division by zero.",
                              "Момент сопротивления сечения W равен нулю: при b·h² меньше 6 мм³ "
                              "он округляется до нуля, и напряжение вычислить нельзя. Увеличьте "
                              "размеры в полях «Ширина сечения ноги, мм» и «Высота сечения ноги, "
                              "мм»." },
                TFailureCase{ "ZeroGivenDesignLoad",
                              true,
                              { { ifGivenDesign, "0" } },
                              "Floating point division by zero.",
                              "Расчетная нагрузка равна нулю: напряжения в ноге нет, и запас "
                              "прочности вычислить нельзя. Укажите в поле «q(расч), кг/м» "
                              "нагрузку больше нуля." },
                TFailureCase{ "ZeroGivenNormativeLoad",
                              true,
                              { { ifGivenNormative, "0" } },
                              "Invalid floating point operation.",
                              "Нормативная нагрузка равна нулю: прогиб пролета А вычислить "
                              "нельзя. Укажите в поле «q(норм), кг/м» нагрузку больше нуля." },
                TFailureCase{ "Overflow",
                              false,
                              { { ifSnow, "1" + std::string(40, '0') } },
                              "Floating point overflow.",
                              "Поле «Снеговая, кг/м2»: число «100000000000000000000000000000…"
                              "000000000» слишком велико для расчета. Укажите реальное "
                              "значение." }),
        [](const testing::TestParamInfo<TFailureCase> &info) { return info.param.Name; });

TEST_F(CheckFiles, TheHighestExitCodeWinsWhateverTheOrder)
{
    const std::string pass = Example("passing-roof.morvalet");
    const std::string fail = Example("default-input.morvalet");
    const std::string missing = MissingSpanA();
    const std::string error = NotANumber();
    const std::string refused = NotJson();
    EXPECT_EQ(RunCheck({ pass, pass }).Exit, 0);
    EXPECT_EQ(RunCheck({ pass, fail, pass }).Exit, 1);
    EXPECT_EQ(RunCheck({ missing, fail, pass }).Exit, 2);
    EXPECT_EQ(RunCheck({ pass, fail, error }).Exit, 2);
    EXPECT_EQ(RunCheck({ refused, missing, fail, pass }).Exit, 3);
    EXPECT_EQ(RunCheck({ pass, error, refused, fail }).Exit, 3);
}

TEST_F(CheckFiles, GoesOnAfterEveryKindOfEnd)
{
    const std::string refused = NotJson();
    const std::string missing = MissingSpanA();
    const TRun run = RunCheck({ "--json", refused, missing, Example("passing-roof.morvalet") });
    std::vector<std::string> outcomes;
    for (std::size_t at = 0; (at = run.Out.find("\"outcome\": \"", at)) != std::string::npos;) {
        at += 12;
        outcomes.push_back(run.Out.substr(at, run.Out.find('"', at) - at));
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{ "invalid-file", "missing", "report" }));
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 3);
}

TEST_F(CheckFiles, WritesNumbersWithTheFilesSeparatorUnlessToldOtherwise)
{
    const std::string comma = Example("passing-roof.morvalet");
    const std::string point = Example("given-loads.morvalet");
    EXPECT_EQ(RunCheck({ comma }).Out, comma + "\n" + kPassingReport);
    EXPECT_EQ(RunCheck({ "--separator", ".", comma }).Out,
              comma + "\n" + WithPoints(kPassingReport));
    const std::string withCommas = RunCheck({ "--separator=,", point }).Out;
    EXPECT_EQ(WithPoints(withCommas), RunCheck({ point }).Out);
    EXPECT_NE(withCommas.find("Запас 29,82%."), std::string::npos) << withCommas;
}

TEST_F(CheckFiles, RewritesOnlyTheTextsThatAreNumbersUnderAnotherSeparator)
{
    // "1.6" is no number with the file's comma: it stays as it is, and so does the answer.
    TRafterInput input = DefaultInput(',');
    input.TextSnowFactor = "1.6";
    input.TextRoofing = "10,0";
    const std::string file = Write("mixed.morvalet", input);
    EXPECT_EQ(RunCheck({ file }).Out,
              file
                      + "\n'1.6' is not a valid floating point value.\n"
                        "Поле «Коэф. запаса для снега»: нужно число, а введено «1.6». Дробную "
                        "часть отделяйте запятой: «1,6».\n");
    // With the point, "10,0" becomes "10.0" and "1.6" is read: the report of the initial input.
    EXPECT_EQ(RunCheck({ "--separator", ".", file }).Out, file + "\n" + WithPoints(kDefaultReport));
}

TEST_F(CheckFiles, ShowsControlCharactersHarmlesslyAndKeepsThemExactInJson)
{
    TRafterInput input = DefaultInput(',');
    input.TextSnowFactor = "\x1b[31m\t";
    const std::string file = Write("controls.morvalet", input);
    EXPECT_EQ(RunCheck({ file }).Out,
              file
                      + "\n'[U+001B][31m[U+0009]' is not a valid floating point value.\n"
                        "Поле «Коэф. запаса для снега»: нужно число, а введено "
                        "«[U+001B][31m[U+0009]».\n");
    EXPECT_EQ(
            RunCheck({ "--json", file }).Out,
            R"({"file": ")" + file
                    + R"(", "outcome": "error", "message": "'\u001b[31m\t' is not a valid floating point value.", "explanation": "Поле «Коэф. запаса для снега»: нужно число, а введено «)"
                      "[U+001B][31m[U+0009]"
                      R"(»."})"
                      "\n");
}

// Direction controls, separators and a byte order mark in a text or in the file's name: the
// terminal's lines name them as marks, so that none reorders or breaks a line; --json keeps the
// texts exact.
TEST_F(CheckFiles, ShowsDirectionControlsSeparatorsAndByteOrderMarksAsMarks)
{
    struct TCase {
        const char *Name;
        std::string Typed;
        std::string Shown;
    };
    const TCase cases[] = {
        { "an override", "\u202E1,6", "[U+202E]1,6" },
        { "an isolate", "\u20661,6\u2069", "[U+2066]1,6[U+2069]" },
        { "a mark", "1,6\u200F", "1,6[U+200F]" },
        { "a line separator", "1\u20286", "1[U+2028]6" },
        { "a byte order mark", "\uFEFF1,6", "[U+FEFF]1,6" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TRafterInput input = DefaultInput(',');
        input.TextSnowFactor = c.Typed;
        const std::string file = Write("roof\u202Egpj.morvalet", input);
        const std::string shownFile = (folder_ / "roof[U+202E]gpj.morvalet").string();
        EXPECT_EQ(RunCheck({ file }).Out,
                  shownFile + "\n'" + c.Shown + "' is not a valid floating point value.\n"
                          + "Поле «Коэф. запаса для снега»: нужно число, а введено «" + c.Shown
                          + "».\n");
        std::string json = R"({"file": ")" + file + R"(", "outcome": "error", "message": "')"
                + c.Typed
                + R"(' is not a valid floating point value.", "explanation": "Поле «Коэф. запаса для снега»: нужно число, а введено «)"
                + c.Shown + R"(»."})" + "\n";
        EXPECT_EQ(RunCheck({ "--json", file }).Out, json);
    }
}

TEST_F(CheckFiles, WritesAFileNameThatIsNotUtf8AsValidUtf8)
{
    const std::string file = (folder_ / "bad\xFF.morvalet").string();
    const std::string shown = (folder_ / "bad\xEF\xBF\xBD.morvalet").string();
    EXPECT_EQ(RunCheck({ "--json", file }).Out,
              R"({"file": ")" + shown
                      + R"(", "outcome": "invalid-file", "message": "Файл не найден."})"
                        "\n");
    EXPECT_EQ(RunCheck({ file }).Out, shown + "\nФайл не найден.\n");
}

// --- --limits: the safe ranges instead of the report ----------------------------------------

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::size_t Count(const std::string &text, const std::string &what)
{
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
        ++count;
    return count;
}

const std::string kDefaultSectionRanges
        = "50 × 150: пролет А до 2,62 м (прочность); шаг стропил до 960 мм (прочность)";
const std::string kDefaultSectionJson
        = R"({"width": 50, "height": 150, "spanAFrom": 0.01, "spanATo": 2.62, )"
          R"("spanALimitedBy": "strength", "spacingFrom": 10, "spacingTo": 960, )"
          R"("spacingLimitedBy": "strength"})";

TEST(CheckCommand, LimitsPrintTheSectionsRangesThenTheTableOfStandardSections)
{
    const std::string file = Example("default-input.morvalet");
    const TRun run = RunCheck({ "--limits", file });
    const std::vector<std::string> lines = SplitLines(run.Out);
    ASSERT_EQ(lines.size(), 3u + 72u) << run.Out;
    EXPECT_EQ(lines[0], file);
    EXPECT_EQ(lines[1], "Сечение " + kDefaultSectionRanges);
    EXPECT_EQ(lines[2], "Стандартные сечения:");
    EXPECT_TRUE(lines[3].starts_with("  40 × 75: пролет А ")) << lines[3];
    // The typed section is a standard one: its row says the same.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  " + kDefaultSectionRanges), 1);
    EXPECT_EQ(run.Out.find("Прочность"), std::string::npos); // no report
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Exit, 1); // as the report: strength fails
}

TEST(CheckCommand, LimitsInJsonAreOneObjectWithExactGridValues)
{
    const std::string file = Example("default-input.morvalet");
    const TRun run = RunCheck({ "--limits", "--json", file });
    EXPECT_TRUE(run.Out.starts_with(R"({"file": ")" + file
                                    + R"(", "outcome": "limits", "section": )" + kDefaultSectionJson
                                    + R"(, "standardSections": [{"width": 40, "height": 75, )"))
            << run.Out;
    EXPECT_TRUE(run.Out.ends_with("}]}\n"));
    EXPECT_EQ(Count(run.Out, "\n"), 1u);
    EXPECT_EQ(Count(run.Out, "\"width\": "), 1u + 72u);
    EXPECT_EQ(Count(run.Out, kDefaultSectionJson), 2u); // the file's section and its table row
    EXPECT_EQ(run.Exit, 1);
}

TEST(CheckCommand, LimitsOfGivenLoadsHaveNoSpacing)
{
    const TRun run = RunCheck({ "--limits", "--json", Example("given-loads.morvalet") });
    EXPECT_EQ(
            Count(run.Out,
                  R"("spacingFrom": null, "spacingTo": null, "spacingLimitedBy": "not-applicable")"),
            1u + 72u);
    EXPECT_EQ(run.Exit, 0);
    const TRun text = RunCheck({ "--limits", Example("given-loads.morvalet") });
    EXPECT_EQ(Count(text.Out, "; шаг стропил не применяется\n"), 1u + 72u);
}

TEST_F(CheckFiles, LimitsWithoutAnyPassingSpanAreNoRange)
{
    TRafterInput input = DefaultInput(',');
    input.TextRafterWidth = "40";
    input.TextRafterHeight = "75";
    input.TextA = "30";
    input.TextB = "30";
    const std::string file = Write("long.morvalet", input);
    const TRun run = RunCheck({ "--limits", "--json", file });
    EXPECT_NE(
            run.Out.find(
                    R"("section": {"width": 40, "height": 75, "spanAFrom": null, "spanATo": null, "spanALimitedBy": "no-range", "spacingFrom": null, "spacingTo": null, "spacingLimitedBy": "no-range"})"),
            std::string::npos)
            << run.Out;
    EXPECT_EQ(run.Exit, 1);
    const TRun text = RunCheck({ "--limits", file });
    EXPECT_EQ(SplitLines(text.Out).at(1), "Сечение 40 × 75: пролет А нет; шаг стропил нет");
}

TEST_F(CheckFiles, LimitsOfAFileThatDoesNotCalculateAreItsUsualOutcome)
{
    const std::string missing = MissingSpanA();
    const std::string error = NotANumber();
    const std::string refused = NotJson();
    const TRun run = RunCheck({ "--limits", "--json", missing, error, refused });
    std::vector<std::string> outcomes;
    for (std::size_t at = 0; (at = run.Out.find("\"outcome\": \"", at)) != std::string::npos;) {
        at += 12;
        outcomes.push_back(run.Out.substr(at, run.Out.find('"', at) - at));
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{ "missing", "error", "invalid-file" }));
    EXPECT_EQ(run.Out.find("standardSections"), std::string::npos);
    EXPECT_EQ(run.Exit, 3);
    EXPECT_EQ(RunCheck({ "--limits", missing }).Exit, 2);
    EXPECT_EQ(RunCheck({ "--limits", error }).Exit, 2);
    EXPECT_EQ(RunCheck({ "--limits", Example("passing-roof.morvalet") }).Exit, 0);
    EXPECT_EQ(RunCheck({ "--limits", Example("passing-roof.morvalet"),
                         Example("failing-roof.morvalet") })
                      .Exit,
              1);
}

TEST_F(CheckFiles, LimitsAreWrittenWithTheRunsSeparator)
{
    const std::string file = Example("default-input.morvalet");
    const TRun run = RunCheck({ "--limits", "--separator", ".", file });
    EXPECT_EQ(SplitLines(run.Out).at(1), "Сечение " + WithPoints(kDefaultSectionRanges));
}

// The default input's bill with the initial materials (worked in
// tests/materials/MaterialsTest.cpp).
const std::string kDefaultBill = Lines({
        "Ведомость материалов (начальные материалы):",
        "  Стропила: 10 на скат, 20 всего, длина 6,2735 м, части 4,4641 + 2,8094 м",
        "    досок 6,0000 м: 30; объем 1,091 м³ чистый, 1,350 м³ к покупке, обрезки 0,259 м³",
        "  Обрешетка: 19 рядов на скат, 380,0000 м",
        "    досок 6,0000 м с запасом: 70; объем 1,344 м³ к покупке",
        "  Всего к покупке: 2,694 м³",
        "  Примечание: сращивание внахлест над средней опорой, нахлест 1 м.",
        "  Примечание: вынос карниза не входит в проверку прочности и прогиба: консоль не "
        "рассчитывается.",
        "  Примечание: коньковая доска, подкосы, мауэрлат, крепеж и кровля не посчитаны.",
});

const std::string kDefaultBillJson
        = R"("materials": "initial", "bill": {"rafters": {"perSlope": 10, "total": 20, )"
          R"("length": 6.2735, "pieces": [4.4641, 2.8094], "boards": 30, "netVolume": 1.091, )"
          R"("volume": 1.350, "cost": null}, "battens": {"rows": 19, "runningMetres": 380.0000, )"
          R"("boards": 70, "volume": 1.344, "cost": null}, "totalVolume": 2.694, )"
          R"("totalCost": null, "notes": ["сращивание внахлест над средней опорой, нахлест 1 м", )";

TEST(CheckCommand, MaterialsPrintTheBillAfterTheReportInBothForms)
{
    const std::string file = Example("default-input.morvalet");
    const TRun text = RunCheck({ "--materials", file });
    EXPECT_EQ(text.Out, file + "\n" + kDefaultReport + kDefaultBill);
    EXPECT_EQ(text.Err, "");
    EXPECT_EQ(text.Exit, 1); // as the report: strength fails
    const TRun json = RunCheck({ "--json", "--materials", file });
    EXPECT_NE(json.Out.find("\"bold\": true}], " + kDefaultBillJson), std::string::npos)
            << json.Out;
    EXPECT_TRUE(json.Out.ends_with("не посчитаны\"]}}\n")) << json.Out;
    EXPECT_EQ(Count(json.Out, "\n"), 1u);
    EXPECT_EQ(json.Exit, 1);
}

// The file's own materials, read and written with the run's separator; the bill priced.
TEST_F(CheckFiles, MaterialsOfTheFileAreReadWithTheRunsSeparator)
{
    TRafterFile saved{ DefaultInput(','), ',' };
    saved.Materials = InitialMaterialsTexts(',');
    saved.Materials->Slopes = "1";
    saved.Materials->Overhang = "0";
    saved.Materials->RafterPrice = "18500,5";
    saved.Materials->BattenPrice = "15000";
    const std::string file = WriteBytesFile("priced.morvalet", FormatRafterFile(saved));
    const TRun json = RunCheck({ "--json", "--materials", "--separator", ".", file });
    // ℓ = 5,7735 m, one piece a board: 10 boards, 0,450 m³ and 0,433 m³; 18 rows, 180 m,
    // ⌈198 / 6⌉ = 33 boards, 0,634 m³. 0,45 × 18500,5 = 8325,225 and 0,6336 × 15000 = 9504.
    EXPECT_NE(json.Out.find(R"("materials": "file", "bill": {"rafters": {"perSlope": 10, )"
                            R"("total": 10, "length": 5.7735, "pieces": [5.7735], "boards": 10, )"
                            R"("netVolume": 0.433, "volume": 0.450, "cost": 8325}, )"
                            R"("battens": {"rows": 18, "runningMetres": 180.0000, "boards": 33, )"
                            R"("volume": 0.634, "cost": 9504}, "totalVolume": 1.084, )"
                            R"("totalCost": 17829, "notes": [)"),
              std::string::npos)
            << json.Out;
    const TRun text = RunCheck({ "--materials", "--separator", ".", file });
    EXPECT_NE(text.Out.find("Ведомость материалов (материалы из файла):\n"
                            "  Стропила: 10 на скат, 10 всего, длина 5.7735 м\n"),
              std::string::npos)
            << text.Out;
    EXPECT_NE(text.Out.find("  Всего к покупке: 1.084 м³, 17829 руб.\n"), std::string::npos);
    EXPECT_EQ(text.Exit, 1);
}

TEST_F(CheckFiles, MaterialsThatMakeNoBillExitWith2)
{
    TRafterFile saved{ DefaultInput(','), ',' };
    saved.Materials = InitialMaterialsTexts(',');
    saved.Materials->Lap = "0";
    const std::string refused = WriteBytesFile("lap.morvalet", FormatRafterFile(saved));
    const std::string reason = "Нахлест при сращивании, м: значение должно быть больше 0.";
    const TRun json = RunCheck({ "--json", "--materials", refused });
    EXPECT_TRUE(json.Out.ends_with(R"(, "materials": "file", "bill": null, "billRefusal": ")"
                                   + reason + "\"}\n"))
            << json.Out;
    EXPECT_EQ(json.Exit, 2);
    const TRun text = RunCheck({ "--materials", refused });
    EXPECT_TRUE(text.Out.ends_with("\nВедомость материалов не составлена. " + reason + "\n"))
            << text.Out;
    EXPECT_EQ(text.Exit, 2);
    // Without --materials the file is checked as ever.
    EXPECT_EQ(RunCheck({ refused }).Exit, 1);
    // A file that does not calculate has its usual outcome and no bill.
    const TRun missing = RunCheck({ "--json", "--materials", MissingSpanA() });
    EXPECT_EQ(missing.Out.find("bill"), std::string::npos) << missing.Out;
    EXPECT_EQ(missing.Exit, 2);
}

TEST_F(CheckFiles, MaterialsOfGivenLoadsLeaveTheBattensUnknown)
{
    TRafterFile saved{ DefaultInput(','), ',' };
    saved.Input.UseGivenLoads = true;
    saved.Materials = InitialMaterialsTexts(',');
    saved.Materials->StockLength = "6,5";
    const std::string file = WriteBytesFile("given.morvalet", FormatRafterFile(saved));
    const TRun json = RunCheck({ "--json", "--materials", file });
    EXPECT_NE(json.Out.find(R"("battens": null, )"), std::string::npos) << json.Out;
    EXPECT_NE(json.Out.find(R"("pieces": [6.2735], )"), std::string::npos) << json.Out;
    const TRun text = RunCheck({ "--materials", file });
    EXPECT_NE(text.Out.find("  Обрешетка: неизвестна в режиме заданных нагрузок\n"),
              std::string::npos)
            << text.Out;
}

TEST(CheckCommand, TreatsEverythingAfterADoubleDashAsAFile)
{
    const TRun run = RunCheck({ "--", "--json" });
    EXPECT_EQ(run.Out, "--json\nФайл не найден.\n");
    EXPECT_EQ(run.Exit, 3);
}

struct TUsageCase {
    const char *Name;
    std::vector<std::string> Arguments;
    std::string Error; // the first line of the error output
};

void PrintTo(const TUsageCase &c, std::ostream *os)
{
    *os << c.Name;
}

class UsageError : public testing::TestWithParam<TUsageCase>
{
};

TEST_P(UsageError, ChecksNothingAndExitsWith64)
{
    const TRun run = RunCheck(GetParam().Arguments);
    EXPECT_EQ(run.Exit, 64);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err,
              "morvalet-check: " + GetParam().Error + "\n"
                      + "Использование: morvalet-check [--json] [--limits | --materials] "
                        "[--separator , | .] "
                        "[--pdf ДОКУМЕНТ.pdf] ФАЙЛ...\n"
                        "Справка: morvalet-check --help\n");
}

INSTANTIATE_TEST_SUITE_P(
        CommandLines, UsageError,
        testing::Values(
                TUsageCase{ "NoFile", {}, "не указан ни один файл" },
                TUsageCase{ "OnlyOptions", { "--json" }, "не указан ни один файл" },
                TUsageCase{ "UnknownOption",
                            { "--jsn", Example("passing-roof.morvalet") },
                            "неизвестный ключ «--jsn»" },
                TUsageCase{ "ShortOption",
                            { "-j", Example("passing-roof.morvalet") },
                            "неизвестный ключ «-j»" },
                TUsageCase{ "SeparatorWithoutValue",
                            { Example("passing-roof.morvalet"), "--separator" },
                            "после --separator нужен разделитель, например «,» или «.»" },
                TUsageCase{
                        "SeparatorOfTwo",
                        { "--separator", ",.", Example("passing-roof.morvalet") },
                        "разделитель «,.» не годится: нужен один символ, например «,» или «.»" },
                TUsageCase{ "SeparatorDigit",
                            { "--separator=5", Example("passing-roof.morvalet") },
                            "разделитель «5» не годится: нужен один символ, например «,» или «.»" },
                TUsageCase{ "SeparatorEmpty",
                            { "--separator=", Example("passing-roof.morvalet") },
                            "разделитель «» не годится: нужен один символ, например «,» или «.»" },
                TUsageCase{ "MaterialsWithLimits",
                            { "--materials", "--limits", Example("passing-roof.morvalet") },
                            "ключи --limits и --materials вместе не указываются" }
#ifdef MORVALET_CHECK_WRITES_PDF
                ,
                TUsageCase{ "PdfWithoutValue",
                            { Example("passing-roof.morvalet"), "--pdf" },
                            "после --pdf нужно имя файла документа, например «расчет.pdf»" },
                TUsageCase{ "PdfEmpty",
                            { "--pdf=", Example("passing-roof.morvalet") },
                            "после --pdf нужно имя файла документа, например «расчет.pdf»" },
                TUsageCase{ "PdfOfTwoFiles",
                            { "--pdf", "out.pdf", Example("passing-roof.morvalet"),
                              Example("default-input.morvalet") },
                            "с --pdf проверяется ровно один файл, а указано 2" },
                TUsageCase{ "PdfTwice",
                            { "--pdf=a.pdf", "--pdf=b.pdf", Example("passing-roof.morvalet") },
                            "ключ --pdf указан дважды" }
#endif
                ),
        [](const testing::TestParamInfo<TUsageCase> &info) { return info.param.Name; });

TEST(CheckCommand, PrintsHelpAndVersion)
{
    TRun run = RunCheck({ "--help" });
    EXPECT_EQ(run.Exit, 0);
    EXPECT_TRUE(run.Out.starts_with(
            "Использование: morvalet-check [--json] [--limits | --materials] [--separator , | .] "
            "[--pdf ДОКУМЕНТ.pdf] ФАЙЛ...\n"))
            << run.Out;
    EXPECT_NE(run.Out.find("--separator С"), std::string::npos);
    EXPECT_NE(run.Out.find("--limits"), std::string::npos);
    EXPECT_NE(run.Out.find("  --materials       после отчета — ведомость материалов"),
              std::string::npos);
    run = RunCheck({ "--version" });
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Out, "morvalet-check (Морвалет) " MORVALET_VERSION "\n");
}

TEST(CheckCommand, HelpAndVersionThatCannotBeWrittenExitWith74)
{
    for (const std::string option : { "--help", "--version" }) {
        const TRun run = RunCheck({ option }, "/dev/full");
        EXPECT_EQ(run.Exit, 74) << option;
        EXPECT_EQ(run.Err, "morvalet-check: не удалось записать результат\n") << option;
    }
}

// The run's document (--pdf). Where the program is built without the document library, the option
// is refused; elsewhere the documents are read back with poppler's pdftotext and pdfinfo.
#ifdef MORVALET_CHECK_WRITES_PDF

// The text of a PDF in its layout, and its page count; the test is skipped without poppler.
struct TPdfText {
    std::string Text;
    int Pages = 0;
};

std::optional<TPdfText> ReadPdf(const fs::path &pdf)
{
    const TRun text = RunProgram("pdftotext", { "-layout", pdf.string(), "-" });
    const TRun info = RunProgram("pdfinfo", { pdf.string() });
    if (text.Exit == 127 || info.Exit == 127)
        return std::nullopt;
    EXPECT_EQ(text.Exit, 0) << text.Err;
    EXPECT_EQ(info.Exit, 0) << info.Err;
    TPdfText read{ text.Out, 0 };
    const std::size_t pages = info.Out.find("Pages:");
    if (pages != std::string::npos)
        read.Pages = std::atoi(info.Out.c_str() + pages + 6);
    return read;
}

// Each line of lines that is not empty, as a line of its own or a part of one.
void ExpectLinesIn(const std::string &lines, const std::string &text)
{
    std::size_t begin = 0;
    int found = 0;
    for (std::size_t end; (end = lines.find('\n', begin)) != std::string::npos; begin = end + 1) {
        const std::string line = lines.substr(begin, end - begin);
        if (line.empty())
            continue;
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << text;
        ++found;
    }
    EXPECT_EQ(found, 8); // the ten lines but the two empty ones
}

class PdfEnd;

// How a file ends with --pdf: its exit code, and whether the document is written.
struct TPdfCase {
    const char *Name;
    std::string (PdfEnd::*Make)(); // writes or names the file
    int Exit;
    bool Written;
};

void PrintTo(const TPdfCase &c, std::ostream *os)
{
    *os << c.Name;
}

class PdfEnd : public CheckFiles, public testing::WithParamInterface<TPdfCase>
{
public:
    std::string Passing() { return Example("passing-roof.morvalet"); }
    std::string Failing() { return Example("default-input.morvalet"); }
};

TEST_P(PdfEnd, WritesTheDocumentOfACompletedRunOnlyAndPrintsAsAlways)
{
    const TPdfCase &c = GetParam();
    const std::string file = (this->*c.Make)();
    const fs::path pdf = folder_ / "документ.pdf";
    for (const bool json : { false, true }) {
        std::vector<std::string> arguments{ "--pdf", pdf.string(), file };
        if (json)
            arguments.insert(arguments.begin(), "--json");
        const TRun run = RunCheck(arguments);
        EXPECT_EQ(run.Exit, c.Exit);
        EXPECT_EQ(run.Err, "");
        arguments.erase(arguments.end() - 3, arguments.end() - 1);
        EXPECT_EQ(run.Out, RunCheck(arguments).Out) << "the output differs with --pdf";
        EXPECT_EQ(fs::exists(pdf), c.Written);
        if (c.Written) {
            EXPECT_TRUE(ReadBytes(pdf).starts_with("%PDF-"));
            fs::remove(pdf);
        }
    }
    // Nothing but the document is left in the folder (no temporary file).
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()),
              fs::exists(file) && fs::path(file).parent_path() == folder_.Path() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
        Ends, PdfEnd,
        testing::Values(TPdfCase{ "Passes", &PdfEnd::Passing, 0, true },
                        TPdfCase{ "CheckFails", &PdfEnd::Failing, 1, true },
                        TPdfCase{ "MissingText", &CheckFiles::MissingSpanA, 2, false },
                        TPdfCase{ "NotANumber", &CheckFiles::NotANumber, 2, false },
                        TPdfCase{ "ArithmeticError", &CheckFiles::ZeroSpans, 2, false },
                        TPdfCase{ "NotJson", &CheckFiles::NotJson, 3, false },
                        TPdfCase{ "NotFound", &CheckFiles::NoFile, 3, false }),
        [](const testing::TestParamInfo<TPdfCase> &info) { return info.param.Name; });

TEST_F(CheckFiles, DocumentShowsTheFileTheReportAndTheTextsAsCalculated)
{
    const fs::path pdf = folder_ / "out.pdf";
    TRun run = RunCheck({ "--pdf=" + pdf.string(), Example("default-input.morvalet") });
    EXPECT_EQ(run.Exit, 1);
    std::optional<TPdfText> read = ReadPdf(pdf);
    if (!read)
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are needed to read the document";
    EXPECT_NE(read->Text.find("default-input.morvalet"), std::string::npos) << read->Text;
    EXPECT_EQ(read->Text.find(kExamples), std::string::npos) << "the folder is not shown";
    ExpectLinesIn(kDefaultReport, read->Text);
    EXPECT_GE(read->Pages, 1);
    EXPECT_LE(read->Pages, 5);

    // Under another separator the document shows the rewritten texts and numbers it calculated.
    TRafterInput input = DefaultInput(',');
    input.TextSnowFactor = "1,45";
    const std::string file = Write("крыша 2.morvalet", input);
    run = RunCheck({ "--separator", ".", "--pdf", pdf.string(), file });
    EXPECT_EQ(run.Exit, 1);
    read = ReadPdf(pdf);
    ASSERT_TRUE(read);
    EXPECT_NE(read->Text.find("крыша 2.morvalet"), std::string::npos) << read->Text;
    EXPECT_NE(read->Text.find("1.45"), std::string::npos) << read->Text;
    EXPECT_EQ(read->Text.find("1,45"), std::string::npos) << read->Text;
    const std::string report = run.Out.substr(run.Out.find('\n') + 1);
    EXPECT_NE(report.find("10.4 МПа."), std::string::npos) << report;
    ExpectLinesIn(report, read->Text);
}

TEST_F(CheckFiles, MaterialsGoWithTheDocument)
{
    const fs::path pdf = folder_ / "out.pdf";
    const std::string file = Example("default-input.morvalet");
    const TRun run = RunCheck({ "--materials", "--pdf", pdf.string(), file });
    EXPECT_EQ(run.Out, file + "\n" + kDefaultReport + kDefaultBill);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Exit, 1);
    EXPECT_TRUE(fs::is_regular_file(pdf));
    const auto initial = ReadPdf(pdf);
    if (!initial)
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are needed to read the document";
    EXPECT_NE(initial->Text.find("Ведомость материалов"), std::string::npos);

    // A file's own materials reach the document without --materials; a file without them has no
    // bill there.
    TMaterialsTexts texts = InitialMaterialsTexts('.');
    texts.Slopes = "1";
    const fs::path own = folder_ / "shed.morvalet";
    WriteBytes(own, FormatRafterFile(TRafterFile{ DefaultInput('.'), '.', {}, texts }));
    ASSERT_EQ(RunCheck({ "--pdf", pdf.string(), own.string() }).Exit, 1);
    const std::string shed = ReadPdf(pdf)->Text;
    EXPECT_NE(shed.find("Ведомость материалов"), std::string::npos);
    EXPECT_NE(shed.find("10 шт."), std::string::npos) << shed;
    ASSERT_EQ(RunCheck({ "--pdf", pdf.string(), file }).Exit, 1);
    EXPECT_EQ(ReadPdf(pdf)->Text.find("Ведомость материалов"), std::string::npos);
}

TEST_F(CheckFiles, DocumentThatCannotBeWrittenExitsWith74AndLeavesNothing)
{
    const std::string notAFolder = Write("roof.morvalet", DefaultInput(','));
    for (const fs::path &pdf :
         { folder_ / "missing" / "out.pdf", fs::path(notAFolder) / "out.pdf" }) {
        const TRun run = RunCheck({ "--pdf", pdf.string(), Example("passing-roof.morvalet") });
        EXPECT_EQ(run.Exit, 74);
        EXPECT_EQ(run.Out, RunCheck({ Example("passing-roof.morvalet") }).Out);
        EXPECT_TRUE(run.Err.starts_with("morvalet-check: не удалось записать документ «"
                                        + pdf.string() + "». "))
                << run.Err;
        // The reason follows, one sentence on the same line.
        EXPECT_TRUE(run.Err.ends_with(".\n")) << run.Err;
        EXPECT_GT(run.Err.size(),
                  ("morvalet-check: не удалось записать документ «" + pdf.string() + "». .\n")
                          .size());
        EXPECT_FALSE(fs::exists(pdf));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1);
}

// A document never goes into a special file: it is refused with its reason, exit 74, and the node
// stays as it was.
TEST_F(CheckFiles, DocumentIsNeverWrittenIntoASpecialFile)
{
    const std::string file = Example("passing-roof.morvalet");
    const fs::path fifo = Fifo();
    const fs::path device = folder_ / "null.pdf";
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    struct TNode {
        fs::path Path;
        std::string Reason;
        mode_t Kind;
    };
    std::vector<TNode> nodes{ { fifo, "Это именованный канал, а не файл.", S_IFIFO },
                              { Folder(), "Это папка, а не файл.", S_IFDIR } };
    if (root)
        nodes.push_back({ device, "Это устройство, а не файл.", S_IFCHR });
    for (const TNode &node : nodes) {
        const TRun run = RunCheck({ "--pdf", node.Path.string(), file });
        EXPECT_EQ(run.Exit, 74) << node.Path;
        EXPECT_EQ(run.Err,
                  "morvalet-check: не удалось записать документ «" + node.Path.string() + "». "
                          + node.Reason + "\n");
        struct stat status;
        ASSERT_EQ(::lstat(node.Path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, node.Kind) << node.Path;
        if (node.Kind == S_IFCHR) {
            EXPECT_EQ(status.st_rdev, makedev(1, 3));
        }
    }
    // Nothing else was left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(nodes.size()));
    if (!root)
        GTEST_SKIP() << "the device node needs root to be made (mknod); the FIFO and the folder "
                        "were checked";
}

// A link is followed to its end: a dangling one makes its target, a loop is refused.
TEST_F(CheckFiles, DocumentFollowsLinksToTheirTarget)
{
    const std::string file = Example("passing-roof.morvalet");
    fs::create_directory(folder_ / "real");
    fs::create_symlink("real/none.pdf", folder_ / "dangling.pdf");
    EXPECT_EQ(RunCheck({ "--pdf", (folder_ / "dangling.pdf").string(), file }).Exit, 0);
    EXPECT_TRUE(fs::is_symlink(folder_ / "dangling.pdf"));
    EXPECT_TRUE(ReadBytes(folder_ / "real" / "none.pdf").starts_with("%PDF-1.4"));

    fs::create_symlink("missing/none.pdf", folder_ / "nowhere.pdf");
    TRun run = RunCheck({ "--pdf", (folder_ / "nowhere.pdf").string(), file });
    EXPECT_EQ(run.Exit, 74);
    EXPECT_TRUE(run.Err.ends_with("». Папка не найдена.\n")) << run.Err;

    fs::create_symlink("loop-b.pdf", folder_ / "loop-a.pdf");
    fs::create_symlink("loop-a.pdf", folder_ / "loop-b.pdf");
    run = RunCheck({ "--pdf", (folder_ / "loop-a.pdf").string(), file });
    EXPECT_EQ(run.Exit, 74);
    EXPECT_TRUE(run.Err.ends_with("». Символические ссылки на файл образуют петлю.\n")) << run.Err;
    EXPECT_TRUE(fs::is_symlink(folder_ / "nowhere.pdf"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "loop-a.pdf"));
}

// The document goes to exactly the name the command line gave, even one that is not UTF-8: no
// decoding on the way may turn it into another file's name.
TEST_F(CheckFiles, DocumentKeepsANameThatIsNotUtf8)
{
    const fs::path pdf = folder_ / "крыша-\xff\xfe.pdf";
    EXPECT_EQ(RunCheck({ "--pdf", pdf.string(), Example("passing-roof.morvalet") }).Exit, 0);
    EXPECT_TRUE(ReadBytes(pdf).starts_with("%PDF-1.4"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1);
}

TEST_F(CheckFiles, UsageErrorsWithPdfWriteNothing)
{
    const fs::path pdf = folder_ / "out.pdf";
    EXPECT_EQ(RunCheck({ "--pdf", pdf.string(), Example("passing-roof.morvalet"),
                         Example("given-loads.morvalet") })
                      .Exit,
              64);
    EXPECT_EQ(RunCheck({ "--pdf", pdf.string(), "--pdf", pdf.string(),
                         Example("passing-roof.morvalet") })
                      .Exit,
              64);
    EXPECT_FALSE(fs::exists(pdf));

    // The document never takes the place of the file it is made of, however it is named.
    const std::string file = Write("roof.morvalet", DefaultInput(','));
    const std::string content = ReadBytes(file);
    const TRun run = RunCheck({ "--pdf", (folder_ / "." / "roof.morvalet").string(), file });
    EXPECT_EQ(run.Exit, 64);
    EXPECT_TRUE(run.Err.starts_with("morvalet-check: документ «")) << run.Err;
    EXPECT_NE(run.Err.find("» заменил бы проверяемый файл\n"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadBytes(file), content);
}

// The program itself maps no Qt library: only --pdf loads the module that draws with Qt.
TEST(CheckCommand, NeedsNoQtLibrary)
{
    const TRun run = RunProgram("ldd", { MORVALET_CHECK });
    if (run.Exit == 127)
        GTEST_SKIP() << "ldd is needed to list the libraries";
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out.find("Qt"), std::string::npos) << run.Out;
}

// Sets environment variables for the programs a test runs, and puts them back as they were.
class TScopedEnvironment
{
public:
    TScopedEnvironment(std::initializer_list<std::pair<std::string, std::string>> values)
    {
        for (const auto &[name, value] : values) {
            const char *const old = std::getenv(name.c_str());
            old_.push_back({ name, old ? std::optional<std::string>(old) : std::nullopt });
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~TScopedEnvironment()
    {
        for (const auto &[name, old] : old_) {
            if (old)
                ::setenv(name.c_str(), old->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    TScopedEnvironment(const TScopedEnvironment &) = delete;
    TScopedEnvironment &operator=(const TScopedEnvironment &) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> old_;
};

std::size_t Entries(const fs::path &folder)
{
    return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The PDF module is found from the program's own file, in lib/morvalet/modules/ beside the
// program's folder, as installed: copies of the program in installations of their own under the
// test's folder show what happens when it is missing or unusable.
class PdfModule : public CheckFiles
{
public:
    // A copy of the program in <folder>/bin/, and the module file as given (none without one);
    // returns the copy.
    std::string Install(const std::optional<std::string> &module)
    {
        fs::create_directories(folder_ / "bin");
        const fs::path program = folder_ / "bin" / "morvalet-check";
        fs::copy_file(MORVALET_CHECK, program);
        fs::permissions(program, fs::perms::owner_all);
        if (module) {
            fs::create_directories(ModuleFile().parent_path());
            WriteBytes(ModuleFile(), *module);
        }
        return program.string();
    }

    // Where the copies look for the module.
    fs::path ModuleFile() const
    {
        return fs::canonical(folder_.Path()) / "lib" / "morvalet" / "modules" / "morvalet-pdf.so";
    }

    // Runs program with --pdf over the passing example into a file that holds "old"; expects
    // exit code 74, the results as always, the reason failure on the error output and the old
    // file as it was.
    void ExpectRefused(const std::string &program, const std::string &failure)
    {
        const fs::path pdf = folder_ / "out.pdf";
        WriteBytes(pdf, "old");
        const TRun run = RunProgram(program,
                                    { "--pdf", pdf.string(), Example("passing-roof.morvalet") });
        EXPECT_EQ(run.Exit, 74);
        EXPECT_EQ(run.Out, RunCheck({ Example("passing-roof.morvalet") }).Out);
        EXPECT_TRUE(run.Err.starts_with("morvalet-check: не удалось записать документ «"
                                        + pdf.string() + "». " + failure))
                << run.Err;
        EXPECT_TRUE(run.Err.ends_with(".\n")) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(ReadBytes(pdf), "old");
    }
};

TEST_F(PdfModule, MissingExitsWith74AndLeavesTheOutputAsItWas)
{
    const std::string program = Install(std::nullopt);
    ExpectRefused(program, "Модуль документов PDF не найден: «" + ModuleFile().string() + "».\n");
    // Without --pdf the module is never looked for.
    EXPECT_EQ(RunProgram(program, { Example("passing-roof.morvalet") }).Exit, 0);
}

TEST_F(PdfModule, ThatIsNoLibraryIsDamaged)
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "не библиотека ";
    // Shorter than an ELF header, and as long as one or longer.
    for (const std::string &content : { text.substr(0, 21), text }) {
        const std::string program = Install(content);
        ExpectRefused(program,
                      "Модуль документов PDF «" + ModuleFile().string() + "» поврежден: "
                              + (content.size() < sizeof(Elf64_Ehdr)
                                         ? "заголовок ELF неполон.\n"
                                         : "это не разделяемая библиотека ELF.\n"));
        fs::remove_all(folder_ / "bin");
    }
}

// A module cut short is refused before it is mapped (a page past the end of the file would end the
// process with SIGBUS): cut inside its headers, inside each loadable segment, between the last
// segment and the section-header table, and inside that table.
TEST_F(PdfModule, CutShortIsDamaged)
{
    const std::string whole = ReadBytes(fs::path(MORVALET_CHECK).parent_path().parent_path() / "lib"
                                        / "morvalet" / "modules" / "morvalet-pdf.so");
    ASSERT_GT(whole.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    std::memcpy(&header, whole.data(), sizeof header);
    struct TCut {
        std::size_t Length;
        std::string Damage;
    };
    std::vector<TCut> cuts{ { 40, "заголовок ELF неполон" },
                            { header.e_phoff + sizeof(Elf64_Phdr) / 2,
                              "заголовки программы за концом файла" } };
    std::uint64_t lastSegmentEnd = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, whole.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type != PT_LOAD || segment.p_filesz < 2)
            continue;
        const std::uint64_t end = segment.p_offset + segment.p_filesz;
        // Past the headers, so that the cut falls inside the segment itself.
        const std::uint64_t from = std::max<std::uint64_t>(
                segment.p_offset, header.e_phoff + header.e_phnum * sizeof(Elf64_Phdr));
        if (end > from + 1)
            cuts.push_back({ (from + end) / 2, "загружаемый сегмент за концом файла" });
        lastSegmentEnd = std::max(lastSegmentEnd, end);
    }
    ASSERT_GT(header.e_shoff, lastSegmentEnd);
    cuts.push_back({ (lastSegmentEnd + header.e_shoff) / 2, "таблица секций за концом файла" });
    cuts.push_back({ whole.size() - 1, "таблица секций за концом файла" });
    ASSERT_GE(cuts.size(), 6u);
    const std::string program = Install(std::nullopt);
    for (const TCut &cut : cuts) {
        SCOPED_TRACE(cut.Length);
        fs::create_directories(ModuleFile().parent_path());
        WriteBytes(ModuleFile(), whole.substr(0, cut.Length));
        ExpectRefused(program,
                      "Модуль документов PDF «" + ModuleFile().string()
                              + "» поврежден: " + cut.Damage + ".\n");
    }
}

// What the checks cannot see, the child process meets: a module that dies of a signal ends in a
// reason and 74, and the program goes on to report it.
TEST_F(PdfModule, ThatDiesOfASignalExitsWith74)
{
    const std::string program = Install(ReadBytes(MORVALET_CRASHING_PDF_MODULE));
    // The private folder the child's fontconfig writes into goes however the child ends.
    TTempFolder temporary;
    const TScopedEnvironment environment{ { "TMPDIR", temporary.Path().string() } };
    ExpectRefused(program,
                  "Модуль документов PDF «" + ModuleFile().string()
                          + "» аварийно завершил работу (сигнал SIGBUS).\n");
    EXPECT_EQ(Entries(temporary.Path()), 0u);
}

// Unreadable for the user who runs the program ("nobody", on a copy in a folder everyone may
// enter): the module itself, or its folder. Either says that there is no right, not that it is
// missing.
TEST_F(PdfModule, WithoutTheRightToReadItSaysSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the check runs as \"nobody\" on a copy, which needs root; permission bits "
                        "do not stop the owner who could change them";
    // The test's folder is the user's own (0700): the copy goes into one everyone may enter.
    fs::permissions(folder_.Path(),
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                            | fs::perms::others_read | fs::perms::others_exec);
    const std::string program = Install(
            ReadBytes(fs::path(MORVALET_CHECK).parent_path().parent_path() / "lib" / "morvalet"
                      / "modules" / "morvalet-pdf.so"));
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path &folder : { folder_ / "bin", folder_ / "lib", folder_ / "lib" / "morvalet",
                                    ModuleFile().parent_path() })
        fs::permissions(folder, open);
    fs::permissions(program, open);
    // The document goes into a folder nobody may write.
    const fs::path output = folder_ / "out";
    fs::create_directory(output);
    fs::permissions(output, fs::perms::all);
    const fs::path pdf = output / "out.pdf";
    const std::string file = (output / "roof.morvalet").string();
    fs::copy_file(Example("passing-roof.morvalet"), file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string report = RunCheck({ file }).Out;
    const std::string unreadable = "Модуль документов PDF «" + ModuleFile().string()
            + "» недоступен: нет прав на его чтение.\n";

    struct TCase {
        fs::path Closed; // made unreadable for "nobody"
        fs::perms Mode;
    };
    for (const TCase &closed : { TCase{ ModuleFile(), fs::perms::none },
                                 TCase{ ModuleFile().parent_path(), fs::perms::none } }) {
        SCOPED_TRACE(closed.Closed);
        const fs::perms before = fs::status(closed.Closed).permissions();
        fs::permissions(closed.Closed, closed.Mode);
        const TRun run = RunLimited(program, { "--pdf", pdf.string(), file }, -1, 0, true);
        fs::permissions(closed.Closed, before);
        EXPECT_EQ(run.Exit, 74);
        EXPECT_EQ(run.Out, report);
        EXPECT_EQ(run.Err,
                  "morvalet-check: не удалось записать документ «" + pdf.string() + "». "
                          + unreadable);
        EXPECT_FALSE(fs::exists(pdf));
        EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), 1);
    }
}

TEST_F(PdfModule, OfAnotherVersionExitsWith74AndLeavesTheOutputAsItWas)
{
    const std::string program = Install(ReadBytes(MORVALET_OTHER_VERSION_PDF_MODULE));
    ExpectRefused(program,
                  "Модуль документов PDF «" + ModuleFile().string()
                          + "» от другой версии программы, а нужен от версии " + MORVALET_VERSION
                          + ".\n");
}

// A link to the program (as in a folder on the search path) finds the module of the program it
// names, not one beside the link.
TEST_F(PdfModule, IsFoundBesideTheProgramNotBesideALinkToIt)
{
    fs::create_directories(folder_ / "bin");
    const fs::path link = folder_ / "bin" / "morvalet-check";
    fs::create_symlink(MORVALET_CHECK, link);
    fs::create_directories(ModuleFile().parent_path());
    WriteBytes(ModuleFile(), "не библиотека");
    const fs::path pdf = folder_ / "out.pdf";
    const TRun run = RunProgram(link.string(),
                                { "--pdf", pdf.string(), Example("passing-roof.morvalet") });
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_TRUE(ReadBytes(pdf).starts_with("%PDF-"));
}

// Limits set on the program (ulimit): each run ends with the document or with its reason and its
// exit code; the report is on the standard output whatever becomes of the document; the file that
// stood at the document's name is as it was and no temporary file is left.
// The files of the system's and the user's fontconfig caches, each with its content.
std::map<fs::path, std::string> FontCaches()
{
    const char *const xdg = std::getenv("XDG_CACHE_HOME");
    const char *const home = std::getenv("HOME");
    std::vector<fs::path> folders{ "/var/cache/fontconfig" };
    if (xdg && xdg[0] == '/')
        folders.push_back(fs::path(xdg) / "fontconfig");
    else if (home && home[0] != '\0')
        folders.push_back(fs::path(home) / ".cache" / "fontconfig");
    std::map<fs::path, std::string> files;
    for (const fs::path &folder : folders) {
        std::error_code missing;
        for (fs::directory_iterator entry(folder, missing), end; !missing && entry != end;
             entry.increment(missing))
            files[entry->path()] = ReadBytes(entry->path());
    }
    return files;
}

// The names of the files that differ between two looks at the caches.
std::string ChangedCaches(const std::map<fs::path, std::string> &before,
                          const std::map<fs::path, std::string> &after)
{
    std::string changed;
    for (const auto &[path, content] : before)
        if (!after.contains(path) || after.at(path) != content)
            changed += path.string() + "\n";
    for (const auto &[path, content] : after)
        if (!before.contains(path))
            changed += path.string() + " (new)\n";
    return changed;
}

// Limits set on the program (ulimit): each run ends with the document or with its reason and its
// exit code; the report is on the standard output whatever becomes of the document; the file that
// stood at the document's name is as it was and no temporary file is left. A document written
// holds its verdict marks, and no run changes the machine's font caches: fontconfig, short of
// memory in the child, would write caches that lack the fonts it could not open.
class PdfUnderLimits : public CheckFiles
{
public:
    const std::string File = Example("passing-roof.morvalet");
    const fs::path Pdf = folder_ / "out.pdf";
    const std::string Report = RunCheck({ File }).Out;
    const std::map<fs::path, std::string> Caches = FontCaches();

    void TearDown() override
    {
        EXPECT_EQ(ChangedCaches(Caches, FontCaches()), "") << "a font cache changed";
    }

    // Runs --pdf under the limit; checks what every run must hold, and returns the run.
    TRun Run(int resource, rlim_t limit)
    {
        WriteBytes(Pdf, "old");
        const TRun run = RunLimited(MORVALET_CHECK, { "--pdf", Pdf.string(), File }, resource,
                                    limit);
        const std::string prefix = "morvalet-check: не удалось записать документ «" + Pdf.string()
                + "». ";
        if (run.Exit == 0) {
            EXPECT_TRUE(ReadBytes(Pdf).starts_with("%PDF-1.4"));
            EXPECT_EQ(run.Err, "");
            if (const std::optional<TPdfText> read = ReadPdf(Pdf))
                ExpectMarked(read->Text);
        } else {
            EXPECT_EQ(ReadBytes(Pdf), "old");
            EXPECT_TRUE(run.Err.starts_with(prefix)) << run.Err;
            EXPECT_TRUE(run.Err.ends_with(".\n")) << run.Err;
            EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        }
        EXPECT_EQ(run.Out, Report);
        // Only the old file and the rafter file's absence: nothing else in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()),
                  1);
        return run;
    }

    // Each verdict line of the passing roof's report stands in the document after its mark.
    void ExpectMarked(const std::string &text) const
    {
        const std::vector<std::string> lines = SplitLines(Report);
        int marked = 0;
        for (std::size_t i = 1; i < lines.size() && i <= 5; ++i) {
            if (lines[i].empty())
                continue;
            EXPECT_NE(text.find("✓ " + lines[i]), std::string::npos) << lines[i] << "\n" << text;
            ++marked;
        }
        EXPECT_EQ(marked, 4);
    }
};

TEST_F(PdfUnderLimits, FileSizeLimitIsAWriteError)
{
    // The document is some 70 KB; the limit is 10 KiB, in the child and in the program alike.
    const TRun run = Run(RLIMIT_FSIZE, 10 * 1024);
    EXPECT_EQ(run.Exit, 74);
    EXPECT_TRUE(run.Err.ends_with("». Превышен допустимый размер файла.\n")) << run.Err;
}

// From the fewest descriptors the program starts with up to the first limit that gives the
// document, every limit gives 74 or the document. With 3 (stdin, stdout and stderr) the system's
// loader cannot open the program's libraries, and the program never starts.
TEST_F(PdfUnderLimits, DescriptorLimitGives74OrTheDocument)
{
    WriteBytes(Pdf, "old");
    const TRun none = RunLimited(MORVALET_CHECK, { "--pdf", Pdf.string(), File }, RLIMIT_NOFILE, 3);
    EXPECT_EQ(none.Exit, 127) << none.Err;
    EXPECT_EQ(ReadBytes(Pdf), "old");
    int limit = 4;
    for (; limit <= 64; ++limit) {
        SCOPED_TRACE(limit);
        const TRun run = Run(RLIMIT_NOFILE, static_cast<rlim_t>(limit));
        if (run.Exit == 0)
            break;
        EXPECT_EQ(run.Exit, 74) << run.Err;
    }
    EXPECT_LE(limit, 64) << "no limit up to 64 descriptors gave the document";
}

// From the least address space the program checks a file in up to the first limit that gives the
// document, in steps of 2 MiB, every limit gives 70 or the document. The sanitizers reserve
// terabytes of address space, so the sweep runs only without them.
TEST_F(PdfUnderLimits, MemoryLimitGives70OrTheDocument)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under a limit on the address space";
#endif
    constexpr rlim_t kMiB = 1024 * 1024;
    // The least limit at which the check without --pdf gives its report, by bisection.
    rlim_t low = 1 * kMiB;
    rlim_t high = 256 * kMiB;
    ASSERT_EQ(RunLimited(MORVALET_CHECK, { File }, RLIMIT_AS, high).Out, Report);
    while (high - low > 256 * 1024) {
        const rlim_t middle = (low + high) / 2;
        (RunLimited(MORVALET_CHECK, { File }, RLIMIT_AS, middle).Out == Report ? high : low)
                = middle;
    }
    int outOfMemory = 0;
    rlim_t limit = high;
    for (; limit <= 1024 * kMiB; limit += 2 * kMiB) {
        SCOPED_TRACE(limit / 1024);
        const TRun run = Run(RLIMIT_AS, limit);
        if (run.Exit == 0)
            break;
        EXPECT_EQ(run.Exit, 70) << run.Err;
        outOfMemory += run.Exit == 70;
    }
    EXPECT_LE(limit, 1024 * kMiB) << "no limit up to 1 GiB gave the document";
    // The sweep met the lack of memory at all.
    EXPECT_GT(outOfMemory, 0);
}

// The document's faces: Liberation Sans for the text, DejaVu Sans for the marks ✓ and ✗. The
// child's fontconfig is given a configuration of the test's own (FONTCONFIG_FILE, which the program
// respects) with copies of some of the faces in a folder no cache knows, and a cache folder of its
// own: fontconfig must scan that folder, and writes the cache it makes into the program's private
// folder, never into the one the configuration names. TMPDIR, where that private folder is made,
// is empty again after every run.
class PdfFaces : public CheckFiles
{
public:
    const std::string File = Example("passing-roof.morvalet");
    const fs::path Pdf = folder_ / "out.pdf";
    TTempFolder fonts_;

    // The file of a face as fontconfig finds it on this machine; empty when it is not installed.
    static fs::path Installed(const std::string &pattern, const std::string &family)
    {
        const TRun run = RunProgram("fc-match", { "-f", "%{family}\n%{file}", pattern });
        const std::size_t line = run.Out.find('\n');
        if (run.Exit != 0 || line == std::string::npos
            || run.Out.substr(0, line).find(family) == std::string::npos)
            return {};
        return run.Out.substr(line + 1);
    }

    // Runs --pdf over a file that holds "old" with copies of the faces of families only.
    TRun Run(const std::vector<std::string> &families)
    {
        fs::create_directories(fonts_ / "faces");
        fs::create_directories(fonts_ / "tmp");
        for (const std::string &family : families)
            for (const char *style : { "", ":bold" }) {
                const fs::path face = Installed(family + style, family);
                if (face.empty())
                    return {};
                fs::copy_file(face, fonts_ / "faces" / face.filename());
            }
        WriteBytes(fonts_ / "fonts.conf",
                   "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" + (fonts_ / "faces").string()
                           + "</dir>\n<cachedir>" + (fonts_ / "cache").string()
                           + "</cachedir>\n</fontconfig>\n");
        WriteBytes(Pdf, "old");
        // TMPDIR is the test's own, empty; the test's own folders stay where they were, and Qt
        // keeps the runtime folder it would make in TMPDIR in the test's folder.
        const TScopedEnvironment environment{
            { "FONTCONFIG_FILE", (fonts_ / "fonts.conf").string() },
            { "TEST_TMPDIR", testing::TempDir() },
            { "TMPDIR", (fonts_ / "tmp").string() },
            { "XDG_RUNTIME_DIR", fonts_.Path().string() },
        };
        const TRun run = RunCheck({ "--pdf", Pdf.string(), File });
        EXPECT_EQ(run.Out, RunCheck({ File }).Out);
        EXPECT_FALSE(fs::exists(fonts_ / "cache")) << "fontconfig wrote into the named cache";
        EXPECT_EQ(Entries(fonts_ / "tmp"), 0u) << "the private folder was left";
        EXPECT_EQ(Entries(folder_.Path()), 1u) << "a temporary file was left";
        return run;
    }
};

struct TFacesCase {
    const char *Name;
    std::vector<std::string> Families; // installed for the run
    std::string Failure;               // the reason, none when the document is written
};

void PrintTo(const TFacesCase &c, std::ostream *os)
{
    *os << c.Name;
}

class PdfFacesCase : public PdfFaces, public testing::WithParamInterface<TFacesCase>
{
};

TEST_P(PdfFacesCase, WritesTheDocumentOnlyWithItsFaces)
{
    const TFacesCase &c = GetParam();
    const TRun run = Run(c.Families);
    if (run.Exit == -1)
        GTEST_SKIP() << "Liberation Sans and DejaVu Sans must be installed to copy them";
    if (c.Failure.empty()) {
        EXPECT_EQ(run.Exit, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        const std::optional<TPdfText> read = ReadPdf(Pdf);
        if (!read)
            GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are needed to read the document";
        EXPECT_NE(read->Text.find("✓ Прочность обеспечена."), std::string::npos) << read->Text;
    } else {
        EXPECT_EQ(run.Exit, 74);
        EXPECT_EQ(run.Err,
                  "morvalet-check: не удалось записать документ «" + Pdf.string() + "». "
                          + c.Failure + "\n");
        EXPECT_EQ(ReadBytes(Pdf), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(
        Faces, PdfFacesCase,
        testing::Values(
                TFacesCase{ "Both", { "Liberation Sans", "DejaVu Sans" }, "" },
                TFacesCase{ "None",
                            {},
                            "Не найдены шрифты документа: Liberation Sans и DejaVu Sans (знаки ✓ "
                            "и ✗)." },
                TFacesCase{ "NoMarks",
                            { "Liberation Sans" },
                            "Не найден шрифт документа: DejaVu Sans (знаки ✓ и ✗)." },
                TFacesCase{ "NoText",
                            { "DejaVu Sans" },
                            "Не найден шрифт документа: Liberation Sans." }),
        [](const testing::TestParamInfo<TFacesCase> &info) { return info.param.Name; });

// Without a folder for fontconfig's caches the document is not drawn at all: the system's caches
// are not put at risk.
TEST_F(PdfFaces, WithoutAPrivateFolderNothingIsDrawn)
{
    WriteBytes(Pdf, "old");
    const TScopedEnvironment environment{ { "TMPDIR", (folder_ / "missing").string() },
                                          { "TEST_TMPDIR", testing::TempDir() } };
    const TRun run = RunCheck({ "--pdf", Pdf.string(), File });
    EXPECT_EQ(run.Exit, 74);
    EXPECT_EQ(run.Err,
              "morvalet-check: не удалось записать документ «" + Pdf.string()
                      + "». Не удалось создать временную папку для шрифтов документа: ошибка "
                        "системы ENOENT.\n");
    EXPECT_EQ(ReadBytes(Pdf), "old");
    EXPECT_EQ(Entries(folder_.Path()), 1u);
}

#else

TEST_F(CheckFiles, RefusesPdfWithoutTheDocumentLibrary)
{
    const fs::path pdf = folder_ / "out.pdf";
    const TRun run = RunCheck({ "--pdf", pdf.string(), Example("passing-roof.morvalet") });
    EXPECT_EQ(run.Exit, 64);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "morvalet-check: эта сборка не записывает документы PDF (ключ --pdf).\n");
    EXPECT_FALSE(fs::exists(pdf));
}

#endif

// A file whose run would complete with a value no roof can have opens and is refused: the
// message, exit 2, "refused" in JSON with the field's key; --limits and --pdf refuse alike and
// write no document. Just inside, the file reports.
TEST_F(CheckFiles, RefusesJustOutsideEachBoundary)
{
    for (const TDomainCase &c : DomainCases()) {
        for (const char separator : { ',', '.' }) {
            SCOPED_TRACE(std::string(c.Name) + " " + separator);
            const std::string inside = Write("inside.morvalet", DomainInput(c, c.Inside, separator),
                                             separator);
            const TRun reported = RunCheck({ inside });
            EXPECT_TRUE(reported.Exit == 0 || reported.Exit == 1) << reported.Out;
            EXPECT_NE(reported.Out.find("Прочность"), std::string::npos) << reported.Out;

            const std::string file = Write("outside.morvalet", DomainInput(c, c.Outside, separator),
                                           separator);
            const std::string message = WithSeparator(c.Message, separator);
            const TRun text = RunCheck({ file });
            EXPECT_EQ(text.Exit, 2);
            EXPECT_EQ(text.Out, file + "\n" + message + "\n");
            const TRun json = RunCheck({ "--json", file });
            EXPECT_EQ(json.Exit, 2);
            EXPECT_EQ(json.Out,
                      "{\"file\": \"" + file + "\", \"outcome\": \"refused\", \"field\": \""
                              + InputFieldRow(c.Field).Key + "\", \"message\": \"" + message
                              + "\"}\n");
            const TRun limits = RunCheck({ "--limits", file });
            EXPECT_EQ(limits.Exit, 2);
            EXPECT_EQ(limits.Out, text.Out);
#ifdef MORVALET_CHECK_WRITES_PDF
            const fs::path pdf = folder_ / "документ.pdf";
            const TRun document = RunCheck({ "--pdf", pdf.string(), file });
            EXPECT_EQ(document.Exit, 2);
            EXPECT_EQ(document.Out, text.Out);
            EXPECT_EQ(document.Err, "");
            EXPECT_FALSE(fs::exists(pdf));
#endif
        }
    }
}

// --separator rewrites the texts before the rules read them, and the message quotes them as
// calculated.
TEST_F(CheckFiles, RefusesTheTextsAsRewrittenBySeparator)
{
    TRafterInput input = DefaultInput(',');
    input.TextSnowFactor = "0,5";
    const std::string file = Write("factor.morvalet", input);
    const TRun run = RunCheck({ "--separator", ".", file });
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Out, file + "\nКоэф. запаса для снега: введено 0.5, а допустимо не меньше 1.\n");
}

} // namespace
