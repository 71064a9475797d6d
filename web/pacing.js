// When a paced frame ends: `period` after the previous frame's deadline, so that frames keep
// their rate whatever the display's refresh rate and the timer's lateness. A frame that comes
// more than `greatestLag` after the deadline it would get (a hidden tab's timers run once a
// second, a frame held by the test hook) starts the count afresh from now, so no burst of
// catch-up frames follows. All in milliseconds; `deadline` is null before the first frame.
export const greatestLag = 100;

export function nextDeadline(deadline, now, period) {
  if (deadline === null || deadline + period < now - greatestLag) return now + period;
  return deadline + period;
}
