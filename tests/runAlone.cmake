# Read by ctest after the discovered tests: these run with no other test beside them.
set_tests_properties(ProgramFullscreen.AltEnterSwitchesEitherWayAndTheCrawlGoesOn
                     ProgramFullscreen.StartsOnTheWholeScreenWhenAsked PROPERTIES RUN_SERIAL TRUE)
