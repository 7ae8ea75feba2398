// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MyMembership } from './notification-backend';

const backend = vi.hoisted(() => ({
  record: null as MyMembership | null,
  saves: [] as unknown[],
  feedReplies: [] as unknown[],
  feedOps: [] as string[],
  testFails: false,
}));

vi.mock('./notification-backend', () => ({
  loadMyMembership: async () => backend.record,
  saveMyPrefs: async (id: string, changes: Record<string, unknown>) => {
    backend.saves.push({ id, changes });
    backend.record = { ...(backend.record as MyMembership), ...changes };
  },
  sendTestReminder: async () => {
    if (backend.testFails) throw new Error('Could not send the test reminder.');
  },
  callCalendarFeed: async (op: string) => {
    backend.feedOps.push(op);
    return backend.feedReplies.shift() ?? '{"enabled":false}';
  },
}));

import NotificationSettingsScreen from './notification-settings-screen';

beforeEach(() => {
  backend.record = {
    id: 'm1',
    emailNotifications: true,
    quietHoursStart: '21:00',
    quietHoursEnd: '07:00',
    quietHoursTz: 'UTC',
  };
  backend.saves = [];
  backend.feedReplies = [];
  backend.feedOps = [];
  backend.testFails = false;
});
afterEach(cleanup);

const saveButton = () => screen.getByRole('button', { name: 'Save settings' });

describe('notification settings', () => {
  it('saves only what changed and shows Saved; saving without changes calls nothing', async () => {
    render(<NotificationSettingsScreen />);
    await screen.findByText("How you're notified");
    fireEvent.click(saveButton());
    await screen.findByText('Saved');
    expect(backend.saves).toEqual([]);

    fireEvent.click(screen.getByLabelText('Turn on quiet hours'));
    expect(screen.queryByText('Saved')).toBeNull();
    fireEvent.click(screen.getByLabelText('Daily morning digest'));
    fireEvent.click(saveButton());
    await screen.findByText('Saved');
    expect(backend.saves).toEqual([
      {
        id: 'm1',
        changes: { morningDigest: true, quietHoursStart: '', quietHoursEnd: '', quietHoursTz: '' },
      },
    ]);
  });

  it('holds the save while the quiet hours do not check out', async () => {
    render(<NotificationSettingsScreen />);
    const until = await screen.findByLabelText('Until');
    fireEvent.change(until, { target: { value: '21:00' } });
    expect(screen.getByText('Check your quiet hours')).toBeTruthy();
    expect(screen.getByText("Quiet hours start and end can't be the same time.")).toBeTruthy();
    expect((saveButton() as HTMLButtonElement).disabled).toBe(true);
  });

  it('says when there is no membership yet, and still offers the calendar feed', async () => {
    backend.record = null;
    render(<NotificationSettingsScreen />);
    await screen.findByText('Not available yet');
    expect(screen.queryByRole('button', { name: 'Save settings' })).toBeNull();
    await screen.findByRole('button', { name: 'Turn on calendar feed' });
  });

  it('reports a failed test reminder and a sent one', async () => {
    backend.testFails = true;
    render(<NotificationSettingsScreen />);
    fireEvent.click(await screen.findByRole('button', { name: 'Send test reminder' }));
    await screen.findByText("Couldn't send the test");
    backend.testFails = false;
    fireEvent.click(screen.getByRole('button', { name: 'Send test reminder' }));
    await screen.findByText('Sent — check your inbox.');
  });

  it('turns the feed on, shows the link once with its subscribe addresses, and turns it off', async () => {
    backend.feedReplies = [
      '{"enabled":false}',
      '{"enabled":true,"url":"https://town.example/calendar/feed/s3cret.ics"}',
      '{"enabled":false}',
    ];
    render(<NotificationSettingsScreen />);
    fireEvent.click(await screen.findByRole('button', { name: 'Turn on calendar feed' }));
    const field = (await screen.findByLabelText('Your subscription link')) as HTMLInputElement;
    expect(field.value).toBe('https://town.example/calendar/feed/s3cret.ics');
    expect(
      screen.getByRole('link', { name: 'Add to Outlook / Apple Calendar' }).getAttribute('href'),
    ).toBe('webcal://town.example/calendar/feed/s3cret.ics');
    expect(
      screen.getByRole('link', { name: 'Add to Google Calendar' }).getAttribute('href'),
    ).toContain('cid=https%3A%2F%2Ftown.example%2Fcalendar%2Ffeed%2Fs3cret.ics');
    fireEvent.click(screen.getByRole('button', { name: 'Turn off calendar feed' }));
    await screen.findByRole('button', { name: 'Turn on calendar feed' });
    expect(screen.queryByLabelText('Your subscription link')).toBeNull();
    expect(backend.feedOps).toEqual(['status', 'rotate', 'disable']);
  });

  it('asks for a fresh link when the feed is on, and says so when none came back', async () => {
    backend.feedReplies = ['{"enabled":true}', '{"enabled":true}'];
    render(<NotificationSettingsScreen />);
    await screen.findByText('Your calendar feed is on');
    fireEvent.click(screen.getByRole('button', { name: 'Show a fresh link' }));
    await screen.findByText('The feed was updated but no link came back. Try again in a moment.');
  });
});
