// The multiple regression on the Longley macroeconomic data, the classic ill-conditioned
// least-squares benchmark: employment on six strongly collinear predictors over 16 years. The
// data come from the shared reference folder at run time; the test is skipped without it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../tn-engine/tests/shared_data.h"
#include "solve_test_util.h"

namespace tn::stats {
namespace {

// The rows of the data file after its header: y, then x1 .. x6, as written.
std::vector<std::vector<std::string>> read_rows(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
    rows.push_back(std::move(cells));
  }
  return rows;
}

// The number of significant digits in which a agrees with the reference b.
double agreeing_digits(double a, double b) {
  const double error = std::fabs(a - b) / std::fabs(b);
  return error == 0.0 ? 17.0 : -std::log10(error);
}

double number_of(const json::Value& v) { return std::stod(v.text()); }

TEST(RegressionLongley, CertifiedValuesHoldToNineDigits) {
  const auto file = tn::testing::shared_testdata_dir() / "longley" / "longley.tsv";
  if (!std::filesystem::is_regular_file(file)) GTEST_SKIP() << "reference data not found: " << file;
  const auto rows = read_rows(file);
  ASSERT_EQ(rows.size(), 16u);

  // X='[[x1, ..., x6], ...]', y='y1, ...' with the numbers as the file writes them.
  std::string X = "[";
  std::string y;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 7u);
    X += X.size() > 1 ? ", [" : "[";
    for (std::size_t j = 1; j < row.size(); ++j) X += (j > 1 ? ", " : "") + row[j];
    X += "]";
    y += (y.empty() ? "" : ", ") + row[0];
  }
  X += "]";
  const Answer answer = testing::solve_call(
      statistics_model(), "solve('multiple_linear_regression', X='" + X + "', y='" + y + "')");
  ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;

  // The certified estimates of the reference data set: intercept, then x1 .. x6.
  const double certified[] = {-3482258.63459582, 15.0618722713733,  -0.358191792925910E-01,
                              -2.02022980381683, -1.03322686717359, -0.511041056535807E-01,
                              1829.15146461355};
  const json::Value* coefficients = nullptr;
  double r_squared = 0.0;
  double residual_se = 0.0;
  for (const AnswerRow& row : answer.values) {
    if (row.symbol == "coefficients") coefficients = &row.value;
    if (row.symbol == "r_squared") r_squared = number_of(row.value);
    if (row.symbol == "residual_se") residual_se = number_of(row.value);
  }
  ASSERT_NE(coefficients, nullptr);
  ASSERT_EQ(coefficients->array().size(), std::size(certified));
  for (std::size_t j = 0; j < std::size(certified); ++j)
    EXPECT_GE(agreeing_digits(number_of(coefficients->array()[j]), certified[j]), 9.0)
        << "coefficient " << j;
  EXPECT_GE(agreeing_digits(r_squared, 0.995479004577296), 9.0);
  EXPECT_GE(agreeing_digits(residual_se, 304.854073561965), 9.0);

  // The exact results of the centred normal equations with exactly rounded sums (about 12 to
  // 13 digits on these data): a change in the order of operations shows here first.
  EXPECT_EQ(testing::shown(answer),
            "coefficients=[-3482258.634596061,15.061872271380544,-0.03581917929259912,"
            "-2.0202298038169455,-1.0332268671736258,-0.05110410565354888,1829.1514646136757] "
            "r_squared=0.9954790045772941 adj_r_squared=0.9924650076288235 f=330.2853392344797 "
            "f_p_value=4.984030528732134e-10 residual_se=304.8540735620147");
}

}  // namespace
}  // namespace tn::stats
