// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AnnouncementBanners } from './announcement-banners';
import { DISMISSED_KEY, type Announcement } from './announcements';

beforeEach(() => localStorage.clear());
afterEach(cleanup);

const notice = (id: string, standing: boolean): Announcement => ({
  id,
  severity: 'critical',
  title: `Title ${id}`,
  message: `Message ${id}`,
  expiresAt: null,
  createdAt: null,
  standing,
});

describe('AnnouncementBanners', () => {
  it('keeps a standing notice on screen, even once dismissed, and offers no Dismiss for it', async () => {
    localStorage.setItem(DISMISSED_KEY, JSON.stringify(['virus-scanning-off', 'old']));
    render(
      <AnnouncementBanners
        load={async () => [
          notice('virus-scanning-off', true),
          notice('old', false),
          notice('new', false),
        ]}
      />,
    );
    expect(await screen.findByText('Message virus-scanning-off')).toBeTruthy();
    expect(screen.queryByText('Message old')).toBeNull();
    expect(screen.getByText('Message new')).toBeTruthy();
    const dismissers = screen.getAllByRole('button', { name: /Dismiss announcement/ });
    expect(dismissers.map((b) => b.getAttribute('aria-label'))).toEqual([
      'Dismiss announcement: Title new',
    ]);
  });
});
