// The desk's way back to any request: the records officer finds a closed request in the log,
// opens its requester's profile (which names a second profile with the same e-mail), opens the
// request's timeline and prints it; a reusable block is edited, and an AI-drafted letter is
// opened in the request's composer. The new screens pass the accessibility check, and the log is
// worked from the keyboard alone.
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { expectAccessible } from './support/accessibility';
import { apiSignIn, graphql, type ApiSession } from './support/backend-api';
import { E2E_DEMO_PASSWORD } from './support/backend';
import { launchBrowser } from './support/browser';
import { labelled, reading, tabTo } from './support/keyboard';
import { keepScreenshot } from './support/screenshots';
import { signIn } from './support/sign-in';

const OFFICER = 'rao@millbrook.example';

interface ClosedRequest {
  id: string;
  displayId: string;
  requesterId: string;
}

/** A closed request with a linked requester profile, and that profile's e-mail. */
async function closedRequest(session: ApiSession): Promise<ClosedRequest & { email: string }> {
  const found = await graphql<{
    listRequests: { items: (ClosedRequest | { requesterId: null })[] };
  }>(
    session,
    'query { listRequests(limit: 500, filter: { status: { eq: "closed" } }) { items { id displayId requesterId } } }',
  );
  const request = found.listRequests.items.find((r): r is ClosedRequest => !!r.requesterId);
  if (!request) throw new Error('the demo agency has no closed request with a requester profile');
  const profile = await graphql<{ getRequester: { email: string } }>(
    session,
    'query ($id: ID!) { getRequester(id: $id) { email } }',
    { id: request.requesterId },
  );
  return { ...request, email: profile.getRequester.email };
}

describe('request history', () => {
  let browser: Browser;
  let close: (() => Promise<void>) | undefined;
  const baseUrl = inject('baseUrl');

  beforeAll(async () => {
    ({ browser, close } = await launchBrowser());
  });
  afterAll(async () => {
    await close?.();
  });

  it('finds a closed request, its requester and duplicate, its timeline, and drafts a letter', async () => {
    const session = await apiSignIn(baseUrl, OFFICER, E2E_DEMO_PASSWORD);
    const tenant = await graphql<{ listTenants: { items: { id: string }[] } }>(
      session,
      'query { listTenants(limit: 5) { items { id } } }',
    );
    const tenantId = tenant.listTenants.items[0]?.id ?? '';
    const request = await closedRequest(session);
    const tag = `${Date.now().toString(36)}${Math.floor(Math.random() * 1e4)}`;
    const twin = `Twin profile ${tag}`;
    await graphql(
      session,
      'mutation ($input: CreateRequesterInput!) { createRequester(input: $input) { id } }',
      { input: { tenantId, displayName: twin, email: request.email } },
    );
    const draftSubject = `Your records request ${tag}`;
    await graphql(
      session,
      'mutation ($input: CreateSuggestionInput!) { createSuggestion(input: $input) { id } }',
      {
        input: {
          requestId: request.id,
          kind: 'letter-draft',
          state: 'open',
          contentJson: JSON.stringify({
            v: 1,
            templateKind: 'acknowledgment',
            subject: draftSubject,
            body: 'We received your request.',
          }),
        },
      },
    );

    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    await signIn(page, baseUrl, OFFICER);

    // The log, from the navigation, searched by the keyboard alone.
    await tabTo(page, reading('Requests'));
    await page.keyboard.press('Enter');
    await page.waitForURL(/\/log$/);
    await page.getByRole('heading', { name: 'All requests' }).waitFor();
    await page.getByText(/^Showing \d+ of \d+ requests$/).waitFor({ timeout: 30_000 });
    await expectAccessible(page, 'request log');
    await tabTo(page, labelled('Request number'));
    await page.keyboard.type(request.displayId);
    await page.getByText(/^Showing 1 of \d+ requests$/).waitFor();
    const table = page.getByRole('table');
    await table.getByRole('link', { name: request.displayId }).waitFor();
    await keepScreenshot(page, 'request-log');
    await tabTo(page, reading(request.displayId));
    await page.keyboard.press('Enter');
    await page.waitForURL(new RegExp(`/requests/${request.id}$`));

    // The requester's profile, with the twin sharing the e-mail.
    await page.locator('.rd-summary a').click();
    await page.waitForURL(new RegExp(`/requesters/${request.requesterId}$`));
    await page.getByRole('heading', { name: /^Past requests \(\d+\)$/ }).waitFor();
    await page.getByText(/other profiles? shares? this contact info/).waitFor();
    const twinLink = page.getByRole('link', { name: twin });
    await twinLink.waitFor();
    expect(await twinLink.locator('..').textContent()).toBe(`${twin} — same email`);
    expect(await page.getByRole('link', { name: request.displayId }).count()).toBe(1);
    await expectAccessible(page, 'requester profile');
    await keepScreenshot(page, 'requester-profile');

    // The timeline, from the request page, and its print form.
    await page.goBack();
    await page.getByRole('link', { name: 'timeline', exact: true }).click();
    await page.getByRole('heading', { name: `Timeline · ${request.displayId}` }).waitFor();
    await page.getByRole('group', { name: /^Legal deadline/ }).waitFor();
    await expectAccessible(page, 'timeline');
    await page
      .getByRole('button', { name: /^Arrived — / })
      .first()
      .focus();
    await page.keyboard.press('Enter');
    await page.locator('.tl-caption').getByRole('button', { name: 'Dismiss' }).waitFor();
    await keepScreenshot(page, 'timeline');
    await page.emulateMedia({ media: 'print' });
    const masthead = page.getByRole('heading', { name: 'Request lifecycle timeline' });
    expect(await masthead.isVisible()).toBe(true);
    expect(await page.getByRole('button', { name: 'Print / Export PDF' }).isVisible()).toBe(false);
    expect(await page.locator('.timeline-print').textContent()).toContain(
      `Request ${request.displayId} · `,
    );
    await page.emulateMedia({ media: 'screen' });

    // A reusable block: an editable copy, renamed, saved.
    await page.goto(`${baseUrl}/responses`);
    await page.getByRole('heading', { name: 'Reusable response text' }).waitFor();
    await page.getByText(/^\d+ blocks?$/).waitFor();
    await expectAccessible(page, 'canned responses');
    await page
      .getByRole('button', { name: 'Make an editable copy of Available publicly at X' })
      .click();
    const title = `Published on the town site ${tag}`;
    await page.getByLabel(/^Title/).fill(title);
    await page.getByRole('button', { name: 'Add to my library' }).click();
    await page.getByText(`Added "${title}" to your library.`).waitFor();
    await page.getByRole('button', { name: `Edit ${title}` }).click();
    await page.getByLabel('Body').fill('See {{public_location}} for the minutes.');
    await page.getByText('Fill-in fields: {{public_location}}').waitFor();
    await page.getByRole('button', { name: 'Save changes' }).click();
    await page.getByText(`Saved "${title}".`).waitFor();
    await keepScreenshot(page, 'canned-responses');

    // The AI-drafted letter opens in the request's composer with its subject.
    const draft = page.getByRole('listitem').filter({ hasText: draftSubject });
    await draft.getByRole('button', { name: 'Open in composer' }).click();
    await page.waitForURL(new RegExp(`/requests/${request.id}$`));
    await expect
      .poll(() => page.getByLabel('Subject').first().inputValue(), { timeout: 30_000 })
      .toBe(draftSubject);
    await context.close();
  });

  it("answers another agency's profile id or a weaker role without telling anything", async () => {
    const session = await apiSignIn(baseUrl, OFFICER, E2E_DEMO_PASSWORD);
    const missing = await graphql<{ getRequester: unknown }>(
      session,
      'query { getRequester(id: "another-agency-profile") { id email notes } }',
    );
    expect(missing.getRequester).toBeNull();
    // Notes are written only by the roles the permission table names, and never across agencies.
    const supervisor = await apiSignIn(baseUrl, 'supervisor@millbrook.example', E2E_DEMO_PASSWORD);
    const { requesterId } = await closedRequest(session);
    await expect(
      graphql(
        supervisor,
        'mutation ($id: ID!) { updateRequester(input: { id: $id, notes: "changed" }) { id } }',
        { id: requesterId },
      ),
    ).rejects.toThrow();
    await expect(
      graphql(
        session,
        'mutation { updateRequester(input: { id: "another-agency-profile", notes: "x" }) { id } }',
      ),
    ).rejects.toThrow();
    const notes = `Checked ${Date.now()}`;
    await graphql(
      session,
      'mutation ($id: ID!, $notes: String) { updateRequester(input: { id: $id, notes: $notes }) { id } }',
      { id: requesterId, notes },
    );
    let found = false;
    let nextToken: string | null = null;
    do {
      const page: {
        listEvents: { items: { payloadJson: string }[]; nextToken: string | null };
      } = await graphql(
        session,
        'query ($nextToken: String) { listEvents(limit: 500, nextToken: $nextToken, filter: { type: { eq: "record.updated" } }) { items { payloadJson } nextToken } }',
        { nextToken },
      );
      found ||= page.listEvents.items.some((e) => {
        const payload = JSON.parse(e.payloadJson) as {
          model?: string;
          id?: string;
          fields?: string[];
        };
        return (
          payload.model === 'Requester' &&
          payload.id === requesterId &&
          (payload.fields ?? []).includes('notes')
        );
      });
      nextToken = page.listEvents.nextToken;
    } while (nextToken && !found);
    expect(found).toBe(true);
    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, baseUrl, OFFICER);
    await page.goto(`${baseUrl}/requesters/another-agency-profile`);
    await page.getByText('Requester not found (or not in your tenant).').waitFor();
    await page.goto(`${baseUrl}/requests/another-agency-request/timeline`);
    await page.getByText('Request not found (or not yours).').waitFor();
    // A search value is text, never a pattern or query.
    await page.goto(`${baseUrl}/log`);
    await page.getByText(/^Showing \d+ of \d+ requests$/).waitFor({ timeout: 30_000 });
    await page.getByLabel('Request number').fill("%' OR 1=1 --");
    await page.getByText('No requests match the filters.').waitFor();
    await context.close();
  }, 120_000);
});
