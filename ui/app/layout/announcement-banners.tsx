import { useEffect, useState } from 'react';
import { query } from '../../shared/data/client';
import { Banner } from '../../shared/ui/banner';
import { localStore } from './seen-marker';
import {
  dismissAnnouncement,
  parseAnnouncements,
  readDismissed,
  toneOfSeverity,
  type Announcement,
} from './announcements';

export type LoadAnnouncements = () => Promise<Announcement[]>;

export const loadActiveAnnouncements: LoadAnnouncements = async () => {
  try {
    const answer = await query('listActiveAnnouncements')();
    if (answer.errors && answer.errors.length > 0) return [];
    return parseAnnouncements(answer.data);
  } catch {
    return [];
  }
};

/** Active announcements not yet dismissed on this workstation, and the standing ones. */
export function AnnouncementBanners({
  load = loadActiveAnnouncements,
}: {
  load?: LoadAnnouncements;
}) {
  const [items, setItems] = useState<Announcement[]>([]);
  const [dismissed, setDismissed] = useState<Set<string>>(() => readDismissed(localStore()));

  useEffect(() => {
    let live = true;
    load().then(
      (list) => live && setItems(list),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [load]);

  const visible = items.filter((a) => a.standing || !dismissed.has(a.id));
  if (visible.length === 0) return null;
  return (
    <div className="announcement-banners">
      {visible.map((a) => (
        <Banner
          key={a.id}
          tone={toneOfSeverity(a.severity)}
          title={a.title}
          actions={
            a.standing ? undefined : (
              <button
                type="button"
                className="btn btn-quiet btn-sm"
                aria-label={`Dismiss announcement: ${a.title}`}
                onClick={() => setDismissed(dismissAnnouncement(localStore(), a.id))}
              >
                Dismiss
              </button>
            )
          }
        >
          {a.message}
        </Banner>
      ))}
    </div>
  );
}
