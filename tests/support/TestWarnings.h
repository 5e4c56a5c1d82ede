#pragma once

// Makes every Qt warning of the running test function a failure, unless the function
// declared it first with QTest::ignoreMessage: a warning nobody expected is a fault.
// Qt Test forgets this at the end of each test function, so a suite calls it from
// init() (each test function and data row) and from initTestCase().
void FailOnUnexpectedWarnings();
