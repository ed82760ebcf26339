// The help pages as a user reads them: none says that a conversion is not
// built, every link of the chart index reads as its chart's caption, and
// every example on a page is what the console program gives for it. An
// example is marked up on its page: the command ("example-command"), its
// input and its output ("example-input", "example-output", as text, or
// with "-bytes" as the bytes in hexadecimal; "-excerpt" for an output of
// which the page shows a part), and for the custom conversion the control
// file it names ("example-control-file").
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "HelpWindows.h"

namespace veltrana {
namespace {

QString Read(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

// Every page of the help, by its resource path.
std::vector<QString> AllPages() {
  HelpPageExists("");  // registers the pages
  std::vector<QString> pages;
  QDirIterator it(":/help", {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) pages.push_back(it.next());
  return pages;
}

QString Unescaped(QString text) {
  return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

QString Title(const QString& page) {
  static const QRegularExpression title("<title>(.*)</title>");
  return Unescaped(title.match(page).captured(1));
}

TEST(HelpPagesTest, NoPageSaysAConversionIsNotBuilt) {
  const std::vector<QString> pages = AllPages();
  EXPECT_GE(pages.size(), 60u);
  for (const QString& path : pages) {
    EXPECT_FALSE(Read(path).contains("not built", Qt::CaseInsensitive)) << path.toStdString();
  }
}

TEST(HelpPagesTest, EveryChartLinkReadsAsItsChartsCaption) {
  const QString index = Read(HelpPagePath("Charts"));
  static const QRegularExpression link("<li><a href=\"([^\"]+)\">([^<]+)</a></li>");
  int links = 0;
  for (auto match = link.globalMatch(index); match.hasNext(); ++links) {
    const auto found = match.next();
    const QString caption = Unescaped(found.captured(2));
    EXPECT_EQ(caption, Title(Read(":/help/" + found.captured(1)))) << found.captured(1).toStdString();
    EXPECT_TRUE(caption.contains(' ')) << caption.toStdString();  // words, not a code name
  }
  EXPECT_GT(links, 30);
}

// One example of a page.
struct Example {
  QString page;
  QStringList switches;
  QByteArray input;
  QString output;
  bool outputBytes = false;
  bool excerpt = false;
};

QByteArray FromHex(const QString& hex) { return QByteArray::fromHex(hex.simplified().remove(' ').toLatin1()); }

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')).toUpper(); }

// The examples of a page, each command with the input and output after it.
std::vector<Example> ExamplesOf(const QString& path) {
  const QString page = Read(path);
  static const QRegularExpression command("<code class=\"example-command\">VeltranaCmd ([^<]*)</code>");
  static const QRegularExpression input("<pre class=\"example-input(-bytes)?\">(.*?)</pre>",
                                        QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression output("<pre class=\"example-output(-bytes|-excerpt)?\">(.*?)</pre>",
                                         QRegularExpression::DotMatchesEverythingOption);
  std::vector<Example> examples;
  for (auto it = command.globalMatch(page); it.hasNext();) {
    const auto found = it.next();
    const auto in = input.match(page, found.capturedEnd());
    const auto out = output.match(page, found.capturedEnd());
    EXPECT_TRUE(in.hasMatch() && out.hasMatch()) << path.toStdString();
    if (!in.hasMatch() || !out.hasMatch()) continue;
    const QString inText = Unescaped(in.captured(2));
    examples.push_back({path, Unescaped(found.captured(1)).split(' ', Qt::SkipEmptyParts),
                        in.captured(1).isEmpty() ? inText.toUtf8() : FromHex(inText), Unescaped(out.captured(2)),
                        out.captured(1) == "-bytes", out.captured(1) == "-excerpt"});
  }
  return examples;
}

// An output file's text: its mark tells UTF-8 or UTF-16, else it is UTF-8
// when it decodes so, else ANSI. Line ends read as the page shows them.
QString OutputText(const QByteArray& bytes) {
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    text = QString::fromUtf8(bytes.mid(3));
  } else if (bytes.startsWith("\xFF\xFE")) {
    text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
  } else if (bytes.startsWith("\xFE\xFF")) {
    text = QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
  } else {
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
  }
  return text.replace("\r\n", "\n");
}

// Runs an example in a scratch folder, the control file of its page beside
// the input, and gives the output file.
QByteArray RunExample(const Example& example, const QString& controlFile) {
  QTemporaryDir dir;
  QFile in(dir.filePath("in.txt"));
  EXPECT_TRUE(in.open(QIODevice::WriteOnly));
  in.write(example.input);
  in.close();
  for (const QString& word : example.switches) {
    if (!word.startsWith("/S=") || controlFile.isEmpty()) continue;
    QFile control(dir.filePath(word.mid(3)));
    EXPECT_TRUE(control.open(QIODevice::WriteOnly));
    control.write(controlFile.toUtf8());
  }
  QProcess program;
  program.setWorkingDirectory(dir.path());
  program.start(VELTRANA_CMD, QStringList{"/Q"} + example.switches);
  EXPECT_TRUE(program.waitForFinished(20000));
  QFile out(dir.filePath("out.txt"));
  EXPECT_TRUE(out.open(QIODevice::ReadOnly)) << program.readAllStandardError().toStdString();
  return out.readAll();
}

TEST(HelpPagesTest, EveryExampleIsWhatTheProgramGives) {
  int examples = 0;
  int types = 0;
  for (const QString& path : AllPages()) {
    if (!path.contains("/ConversionTypes/")) continue;
    const std::vector<Example> found = ExamplesOf(path);
    types += found.empty() ? 0 : 1;
    static const QRegularExpression control("<pre class=\"example-control-file\">(.*?)</pre>",
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString controlFile = Unescaped(control.match(Read(path)).captured(1));
    for (const Example& example : found) {
      SCOPED_TRACE(path.toStdString() + ": " + example.switches.join(' ').toStdString());
      ++examples;
      const QByteArray output = RunExample(example, controlFile);
      if (example.outputBytes) {
        EXPECT_EQ(Hex(output).toStdString(), Hex(FromHex(example.output)).toStdString());
      } else if (example.excerpt) {
        EXPECT_TRUE(OutputText(output).contains(example.output)) << OutputText(output).toStdString();
      } else {
        EXPECT_EQ(OutputText(output).toStdString(), example.output.toStdString());
      }
    }
  }
  // Every type's page (that of the custom conversion through the control
  // file's page).
  EXPECT_EQ(types, 18);
  EXPECT_GE(examples, 20);
}

}  // namespace
}  // namespace veltrana
