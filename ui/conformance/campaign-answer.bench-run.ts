// Benchmark: answering a campaign of 2,000 requests the way the campaigns screen does (one
// respondToGroupMember per member, a few in flight), against the built backend, each member
// getting its own letter. Goal: under 30 s. Prints numbers; asserts none.
import { afterAll, beforeAll, it } from 'vitest';
import { fetchAuthSession } from 'aws-amplify/auth';
import { memberLetter } from '../domain/campaign-letters';
import { answerMembers } from '../features/campaigns/campaign-runs';
import { benchLine } from '../bench/bench-line';
import { configure, signInAs } from './client';
import { startSeededBackend, type SeededBackend } from './harness';

const MEMBERS = 2_000;
const GROUP = 'bench-campaign';
let backend: SeededBackend;
let token = '';
const members: { id: string; displayId: string; requesterName: string; arrivalAt: string }[] = [];

async function graphql(query: string, variables: Record<string, unknown> = {}) {
  const response = await fetch(backend.outputs.data.url, {
    method: 'POST',
    headers: { 'content-type': 'application/json', authorization: token },
    body: JSON.stringify({ query, variables }),
  });
  const body = (await response.json()) as {
    data?: Record<string, unknown>;
    errors?: { message: string }[];
  };
  if (body.errors?.length) throw new Error(body.errors.map((e) => e.message).join('; '));
  return body.data ?? {};
}

beforeAll(async () => {
  backend = await startSeededBackend();
  configure(backend.outputs);
  await signInAs('rao@millbrook.example', backend.password);
  token = (await fetchAuthSession()).tokens?.accessToken?.toString() ?? '';
  for (let made = 0; made < MEMBERS; made += 20) {
    const fields = Array.from({ length: Math.min(20, MEMBERS - made) }, (_, i) => {
      const n = made + i;
      return `r${i}: submitRequest(requesterName: "Bench ${n}", requesterEmail: "bench${n}@example.org", sourceText: "one form letter", channel: "email", arrivalAt: "2026-03-10T14:00:00Z", displayId: "BENCH-${n}") { id displayId requesterName arrivalAt }`;
    });
    const data = await graphql(`mutation { ${fields.join(' ')} }`);
    for (const value of Object.values(data)) members.push(value as (typeof members)[number]);
  }
  const main = members[0]?.id ?? '';
  await graphql(
    `mutation { confirmCampaignMembership(requestId: "${main}", groupId: "${GROUP}", role: "master", masterRequestId: "${main}") }`,
  );
  for (let at = 1; at < members.length; at += 20) {
    const fields = members
      .slice(at, at + 20)
      .map(
        (m, i) =>
          `c${i}: confirmCampaignMembership(requestId: "${m.id}", groupId: "${GROUP}", role: "member", masterRequestId: "${main}")`,
      );
    await graphql(`mutation { ${fields.join(' ')} }`);
  }
});

afterAll(async () => {
  await backend?.stop();
});

it('answers every member of a 2,000-request campaign', async () => {
  const composition = {
    templateKind: 'acknowledgment',
    subject: 'Your records request',
    values: { request_summary: 'the form letter', approximate_date: '2026-04-01', rao_name: 'Rae' },
    exemptionRefs: [],
  };
  const letterhead = { agencyName: 'Village of Millbrook', address: '', footer: '' };
  const main = members[0]?.id ?? '';
  const send = async (m: { id: string }) => {
    const member = members.find((x) => x.id === m.id) ?? m;
    const letter = memberLetter(composition, letterhead, member, 'America/New_York');
    if (!letter) throw new Error('no template');
    await graphql(
      'mutation ($r: ID!, $g: String!, $m: ID!, $k: String!, $s: String!, $b: String!, $h: String!) { respondToGroupMember(requestId: $r, groupId: $g, masterRequestId: $m, templateKind: $k, subject: $s, body: $b, bodyHash: $h) }',
      {
        r: m.id,
        g: GROUP,
        m: main,
        k: letter.kind,
        s: letter.subject,
        b: letter.body,
        h: letter.bodyHash,
      },
    );
  };
  const t0 = performance.now();
  const failures = await answerMembers(members, send);
  const seconds = (performance.now() - t0) / 1000;
  console.log(
    `[bench] answered ${MEMBERS - failures.length} of ${MEMBERS} campaign members in ${seconds.toFixed(1)} s` +
      (failures[0] ? ` (first failure: ${failures[0].reason})` : ''),
  );
  console.log(benchLine('campaigns.answer-2000', seconds, 's', '<30'));
  // Again: every member was answered, so nothing is sent twice and the pass is quick.
  const t1 = performance.now();
  await answerMembers(members, send);
  console.log(benchLine('campaigns.answer-2000-again', (performance.now() - t1) / 1000, 's'));
});
