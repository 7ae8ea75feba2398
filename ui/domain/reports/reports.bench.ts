/**
 * Speed of the report figures: the scorecard and the board packet's figures
 * over 10,000 requests with their appeals, files, work orders and fees,
 * scoped to a period, as the screens recount them on every period change;
 * and the activity-history spreadsheet of 100,000 events. Goal: well under
 * a second together with the reads. Run with `npm run bench:reports`.
 */
import { bench, describe } from 'vitest';
import { addDays, calendarDate } from '../calendar-date';
import { tenantCalendar } from '../tenant-calendar';
import { auditCsv } from './audit-log';
import { packetExtras } from './board-packet';
import { resolvePeriod, scopeToPeriod } from './report-period';
import { computeScorecard } from './scorecard';

const REQUESTS = 10_000;
const EVENTS = 100_000;
const STATUSES = [
  'intake',
  'routed',
  'assembling',
  'responded',
  'closed',
  'withdrawn',
  'deflected',
];
const calendar = tenantCalendar();
const today = calendarDate('2026-12-01');
const now = new Date('2026-12-01T15:00:00Z');
const start = calendarDate('2024-01-02');

const requests = Array.from({ length: REQUESTS }, (_, i) => {
  const arrival = addDays(start, i % 1000);
  return {
    id: `r${i}`,
    status: STATUSES[i % STATUSES.length],
    arrivalAt: `${arrival}T15:00:00.000Z`,
    initialResponseDue: addDays(arrival, 7),
    substantiveResponseDue: i % 3 === 0 ? addDays(arrival, 30) : null,
    clockStateJson: JSON.stringify(
      i % 11 === 0
        ? { clockState: 'running', constructiveDenial: { occurs: true, date: arrival, rule: 'R' } }
        : { clockState: i % 2 ? 'running' : 'met' },
    ),
  };
});
const appeals = requests
  .filter((_, i) => i % 8 === 0)
  .map((r, i) => ({
    requestId: r.id,
    status: i % 2 ? 'determined' : 'received',
    determinationKind: ['affirmed', 'reversed', 'partial'][i % 3],
    contested: ['denial', 'fees', 'adequacy_of_search', 'format'][i % 4],
  }));
const files = requests.flatMap((r, i) =>
  Array.from({ length: 3 }, (_, k) => ({
    requestId: r.id,
    state: (i + k) % 4 === 0 ? 'withheld' : 'cleared',
    exemptions: [`87(2)(${'abcdefg'[(i + k) % 7]})`],
  })),
);
const workOrders = requests.flatMap((r, i) =>
  Array.from({ length: 2 }, (_, k) => ({
    requestId: r.id,
    deptId: `d${(i + k) % 12}`,
    status: (i + k) % 3 ? 'returned' : 'open',
    internalDue: addDays(calendarDate(r.arrivalAt.slice(0, 10)), 5),
  })),
);
const fees = requests
  .filter((_, i) => i % 4 === 0)
  .map((r, i) => ({
    requestId: r.id,
    status: ['pending', 'demanded', 'paid', 'waived'][i % 4],
    amountCents: 250 + (i % 40) * 25,
    lineItemsJson: JSON.stringify([{ kind: 'paper_copies', amountCents: 250 }]),
  }));
const names = new Map(Array.from({ length: 12 }, (_, i) => [`d${i}`, `Department ${i}`]));
const events = Array.from({ length: EVENTS }, (_, i) => ({
  id: `e${i}`,
  occurredAt: new Date(Date.UTC(2024, 0, 1) + (EVENTS - i) * 60_000).toISOString(),
  type: 'file.viewed',
  actor: `user:u${i % 40}`,
  requestId: `r${i % REQUESTS}`,
  payloadJson: { note: `viewed, "page" ${i}` },
}));
const members = new Map(
  Array.from({ length: 40 }, (_, i) => [`u${i}`, { displayName: `Member ${i}`, email: null }]),
);

describe('reports', () => {
  bench('scorecard and board packet, 10,000 requests, one period', () => {
    const period = resolvePeriod(
      { preset: 'custom', customStart: '2024-06-01', customEnd: '2026-06-30' },
      now,
    );
    const scoped = scopeToPeriod(period, requests, { appeals, files, workOrders, fees });
    computeScorecard(scoped.requests, scoped.appeals, scoped.files, calendar, today, now);
    packetExtras(
      scoped.requests,
      scoped.appeals,
      scoped.workOrders,
      scoped.fees,
      names,
      calendar,
      today,
    );
  });
});

describe('activity history', () => {
  bench('spreadsheet of 100,000 events', () => {
    auditCsv(events, members);
  });
});
