/*
 * Pins the rules for naming a program's outputs: which texts are accepted, how a name is set or
 * cleared, and what label is shown. The check and the setter both return a problem text, so an
 * empty optional means success. Output indexes count from 0, while the texts shown count from 1.
 */
#include <gtest/gtest.h>

#include "model/output_names.h"

using namespace quintava;

TEST(OutputNames, WhatMayNameAnOutput) {
  // The rows sit on the limits: twelve characters pass and thirteen fail; out8 is reserved, but
  // out9 and Out1 are free.
  const struct {
    const char* text;
    const char* problem;  // nullptr: a name
  } cases[] = {
      {"pump", nullptr},
      {"valve A", nullptr},
      {"x", nullptr},
      {"twelve chars", nullptr},
      {"out9", nullptr},
      {"Out1", nullptr},
      {"~!@#$%^&*()_+", "13 characters, more than 12"},
      {"", "empty"},
      {" pump", "a blank at its start or end"},
      {"pump ", "a blank at its start or end"},
      {"a\tb", "a character other than printable ASCII"},
      {"\x7F", "a character other than printable ASCII"},
      {"\xC3\xA9", "a character other than printable ASCII"},
      {"out1", "out1 stands for an output without a name"},
      {"out8", "out8 stands for an output without a name"},
  };
  for (const auto& c : cases) {
    const auto problem = outputNameProblem(c.text);
    // The message is evaluated only on failure, when problem holds a value, so *problem is not
    // read from an empty optional.
    if (c.problem == nullptr) EXPECT_FALSE(problem) << c.text << ": " << *problem;
    else EXPECT_EQ(problem.value_or("(a name)"), c.problem) << c.text;
  }
}

TEST(OutputNames, SetTrimmedTakenAwayOrRefusedUnchanged) {
  OutputNames names;
  EXPECT_FALSE(setOutputName(names, 2, "  valve A "));
  EXPECT_EQ(names.name[2], "valve A");
  EXPECT_TRUE(names.any());
  EXPECT_EQ(setOutputName(names, 2, "out4").value_or(""), "out4 stands for an output without a name");
  EXPECT_EQ(setOutputName(names, 2, "thirteen char").value_or(""), "13 characters, more than 12");
  EXPECT_EQ(names.name[2], "valve A");  // a refused name changes nothing
  // Blanks alone trim to an empty text, which clears the name here instead of being refused as
  // empty.
  EXPECT_FALSE(setOutputName(names, 2, "   "));
  EXPECT_FALSE(names.any());
}

TEST(OutputNames, LabelsCutToFitAndFallBackToTheOutputsNumber) {
  OutputNames names;
  names.name[2] = "valve A";
  EXPECT_EQ(outputLabel(names, 2), "valve A");
  EXPECT_EQ(outputLabel(names, 2, 5), "valve");
  EXPECT_EQ(outputLabel(names, 0, 5), "out 1");
}
