// The query expression panel on a large query: 50 tables (25 FROM tables
// with a join each) and 200 conditions, its text built and laid out, and
// built again after one click (a WHERE group collapsed and expanded).
#include "benchapplication.h"
#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "tools/querybuilder/exprpanel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// 25 FROM tables, each joined to one more table on one condition; 175 WHERE
// conditions in 25 groups of 7.
void BuildLargeQuery(TDovQuery &Query)
{
    TDovQueryStatement *statement = Query.GetStatement();
    for (int i = 0; i < 25; ++i) {
        TDovFromTable *table = statement->GetFromTables()->Add();
        table->SetTableName(QStringLiteral("TABLE_%1").arg(i));
        table->SetTableAlias(QStringLiteral("T%1").arg(i));
        TDovTableJoin *join = table->GetJoins()->Add();
        join->SetTableName(QStringLiteral("DETAIL_%1").arg(i));
        join->SetTableAlias(QStringLiteral("D%1").arg(i));
        TDovFilterExpression *on = join->GetOnExpressions()->Add();
        on->SetCondition(QStringLiteral("eq"));
        on->GetOperands()->GetItem(0)->SetEditText(QStringLiteral("[T%1.ID]").arg(i));
        on->GetOperands()->GetItem(1)->SetEditText(QStringLiteral("[D%1.MASTER_ID]").arg(i));
    }
    for (int g = 0; g < 25; ++g) {
        TDovFilterExpression *group = statement->GetWhereFilters()->Add();
        group->GetExpressions()->SetGroupOperator(g % 2 ? goOR : goAND);
        for (int c = 0; c < 7; ++c) {
            TDovFilterExpression *expression = group->GetExpressions()->Add();
            expression->SetCondition(c % 3 ? QStringLiteral("gt") : QStringLiteral("like"));
            expression->GetOperands()->GetItem(0)->SetEditText(
                QStringLiteral("[T%1.VALUE_%2]").arg(g).arg(c));
            expression->GetOperands()->GetItem(1)->SetEditText(QString::number(g * 7 + c));
        }
    }
}

// The application comes first: the panel is a widget.
struct TApplicationFirst
{
    TApplicationFirst() { BenchApplication(); }
};

struct TLargePanel : TApplicationFirst
{
    TLargePanel()
    {
        BuildLargeQuery(Query);
        Panel.resize(1000, 800);
    }
    TDovQuery Query;
    TDovCustomExprPanel Panel;
};

void BM_RenderLargeQuery(benchmark::State &state)
{
    TLargePanel large;
    for (auto _ : state) {
        large.Panel.SetExprSource(nullptr);
        large.Panel.SetExprSource(&large.Query);
        benchmark::DoNotOptimize(large.Panel.HtmlText()->Extent());
    }
    state.counters["html_kb"] = double(large.Panel.HtmlText()->GetHtml().size()) / 1024;
}
BENCHMARK(BM_RenderLargeQuery)->Unit(benchmark::kMillisecond);

// One click: the link of a group's toggle runs its command, which builds
// and lays the text out again.
void BM_ClickOnLargeQuery(benchmark::State &state)
{
    TLargePanel large;
    large.Panel.SetExprSource(&large.Query);
    TDovFilterExpressions *group =
        large.Query.GetStatement()->GetWhereFilters()->GetItem(12)->GetExpressions();
    for (auto _ : state) {
        large.Panel.ExecuteLinkCommand(QStringLiteral("expand"), group);
        benchmark::DoNotOptimize(large.Panel.HtmlText()->Extent());
    }
}
BENCHMARK(BM_ClickOnLargeQuery)->Unit(benchmark::kMillisecond);

} // namespace
