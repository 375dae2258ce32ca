// One save's quick-entry read over typical titles: a plain title, a day and time, a date range with
// times. Target: at most 20 µs per title.
#include "editors/quickentry.h"

#include <benchmark/benchmark.h>

namespace {

void ReadTitle(benchmark::State &state, const QString &title)
{
    const QDate today(2010, 5, 12);
    for (auto _ : state) {
        QuickEntryFields fields;
        fields.startDate = fields.endDate = QStringLiteral("2010년 05월 12일");
        fields.startTime = QStringLiteral("09시 00분");
        fields.endTime = QStringLiteral("10시 00분");
        fields.title = title;
        QuickEntryReader reader(today);
        benchmark::DoNotOptimize(reader.Read(fields));
        benchmark::DoNotOptimize(fields.title.size());
    }
}

} // namespace

BENCHMARK_CAPTURE(ReadTitle, plain_title, QStringLiteral("주간 회의 자료 준비"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadTitle, day_and_time, QStringLiteral("내일 오후 3시 30분 회의"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadTitle, date_range,
                  QStringLiteral("2010년 5월 3일 오전 9시 부터 2010년 5월 5일 오후 6시 까지 휴가"))
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(ReadTitle, time_range, QStringLiteral("다음주 화요일 오후 2시 30분 ~ 4시 반 회의"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadTitle, numeric_range, QStringLiteral("12/24~12/26 휴가"))
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
