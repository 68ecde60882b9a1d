// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency list window at 100 000 rows, in CPU time: opening it (the file read, the
// table shown and painted once) and one keystroke in its search box (the filter and the
// repaint; the first key in a window just opened also builds the search texts), against a
// floor: the CHIRP reader the preset import uses, into a plain table model in a bare
// QTableView, read and painted once.
#include "ChirpCsv.h"
#include "FrequencyListWindow.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kRows = 100000;

// The rows as CHIRP and the list write them; the names vary, so a search narrows.
std::string ListFileOf(int rows)
{
    std::string file = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                       "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,Tags,Side\r\n";
    for (int i = 0; i < rows; ++i)
        file += std::to_string(i) + ",\"Tower " + std::to_string(i) + "\",1" + std::to_string(18 + i % 20)
            + ".525000,,0.000000,TSQL,88.5,88.5,023,NN,AM,12.50,,Field " + std::to_string(i % 97)
            + ",,,,\"air,north\",\r\n";
    return file;
}

class ListFolder {
public:
    ListFolder()
    {
        QFile file(dir.filePath(QStringLiteral("frequencies.csv")));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::fromStdString(ListFileOf(kRows)));
    }
    QString path() const { return dir.path(); }
    QString file() const { return dir.filePath(QStringLiteral("frequencies.csv")); }

private:
    QTemporaryDir dir;
};

ListFolder& Folder()
{
    static ListFolder folder;
    return folder;
}

// The floor's model: the reader's rows as they are, nothing more.
class PlainRowsModel : public QAbstractTableModel {
public:
    explicit PlainRowsModel(ChirpFile file) : file_(std::move(file)) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(file_.rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const ChirpRow& row = file_.rows[static_cast<std::size_t>(index.row())];
        const std::string& text = index.column() == 0 ? row.locationText
            : index.column() == 1                     ? row.name
                                                      : row.frequency;
        return QString::fromStdString(text);
    }

private:
    ChirpFile file_;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void FloorOpen(benchmark::State& state)
{
    const QString path = Folder().file();
    for (auto _ : state) {
        const QByteArray bytes = ReadAll(path);
        PlainRowsModel model(ReadChirpCsv(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
        QTableView view;
        view.setModel(&model);
        view.resize(720, 480);
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(FloorOpen)->Unit(benchmark::kMillisecond);

void ListWindowOpen(benchmark::State& state)
{
    for (auto _ : state) {
        FrequencyListWindow window(Folder().path());
        benchmark::DoNotOptimize(window.grab());
        if (window.model().rowCount() != kRows)
            state.SkipWithError("the list did not load");
    }
}
BENCHMARK(ListWindowOpen)->Unit(benchmark::kMillisecond);

// One key more in the search box, the table painted after it; the keys before it typed
// outside the timing.
void ListKeystroke(benchmark::State& state)
{
    FrequencyListWindow window(Folder().path());
    QLineEdit* search = window.searchBox();
    const QString before = state.range(0) ? QStringLiteral("tower 1") : QString();
    const QString key = state.range(0) ? QStringLiteral("2") : QStringLiteral("t");
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        search->setText(before);
        window.grab();
        state.ResumeTiming();
        search->insert(key);
        benchmark::DoNotOptimize(window.grab());
        shown = window.model().rowCount();
    }
    state.counters["shown"] = shown;
}
// 0: the first key, which every row's text is searched for; 1: a key that narrows a search.
BENCHMARK(ListKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first key typed in a window just opened, which builds the rows' search texts.
void ListFirstKeystroke(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<FrequencyListWindow>(Folder().path());
        window->grab();
        state.ResumeTiming();
        window->searchBox()->insert(QStringLiteral("t"));
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ListFirstKeystroke)->Unit(benchmark::kMillisecond);

// The same keystroke through Qt's proxy model over the list's model, in the same view:
// what the index vector is measured against.
void ProxyKeystroke(benchmark::State& state)
{
    FrequencyListWindow window(Folder().path());
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&window.model());
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    window.view()->setModel(&proxy);
    const QString before = state.range(0) ? QStringLiteral("tower 1") : QString();
    const QString typed = state.range(0) ? QStringLiteral("tower 12") : QStringLiteral("t");
    for (auto _ : state) {
        state.PauseTiming();
        proxy.setFilterFixedString(before);
        window.grab();
        state.ResumeTiming();
        proxy.setFilterFixedString(typed);
        benchmark::DoNotOptimize(window.grab());
    }
    state.counters["shown"] = proxy.rowCount();
    window.view()->setModel(&window.model());
}
BENCHMARK(ProxyKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
