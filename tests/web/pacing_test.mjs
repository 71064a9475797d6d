// The page's frame pacing (web/pacing.js): frames keep their rate from deadline to deadline, and
// a page that was held or hidden starts afresh instead of rushing through the missed frames.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { greatestLag, nextDeadline } from '../../web/pacing.js';

const period = 1000 / 60;

test('the first frame ends one period from now', () => {
  assert.equal(nextDeadline(null, 500, period), 500 + period);
});

test('frames follow their deadlines, not the timer: a late timer does not slow the rate', () => {
  let deadline = null;
  let now = 0;
  for (let frame = 0; frame < 600; ++frame) {
    deadline = nextDeadline(deadline, now, period);
    now = deadline + 4; // every timer fires 4 ms late
  }
  assert.ok(Math.abs(deadline - 600 * period) < 1e-6, `600 frames end at ${deadline}`);
});

test('a frame within the allowed lag still keeps the count of deadlines', () => {
  assert.equal(nextDeadline(1000, 1000 + period + greatestLag, period), 1000 + period);
});

test('after a hidden tab or a held frame the count starts afresh: no burst of frames', () => {
  const now = 1000 + period + greatestLag + 0.001;
  assert.equal(nextDeadline(1000, now, period), now + period);
  let deadline = 1000;
  let at = 6000; // five seconds hidden
  const shown = [];
  for (let frame = 0; frame < 3; ++frame) {
    deadline = nextDeadline(deadline, at, period);
    shown.push(deadline);
    at = deadline;
  }
  shown.forEach((end, i) => assert.ok(Math.abs(end - (6000 + (i + 1) * period)) < 1e-6, `${end}`));
});
