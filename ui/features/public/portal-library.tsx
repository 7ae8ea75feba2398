/** The reading room: releases the agency published for anyone to download. */
import { useEffect, useRef, useState } from 'react';
import { Banner } from '../../shared/ui/banner';
import type { LibraryEntry } from './portal-api';
import { Masthead, PortalFooter } from './portal-chrome';
import { brandStyle } from '../../domain/portal-branding';
import { usePortal, usePortalText } from './portal-context';

type Load =
  { state: 'loading' } | { state: 'error' } | { state: 'loaded'; entries: LibraryEntry[] };

export function PortalLibrary() {
  const { config, api, slug } = usePortal();
  const text = usePortalText();
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const region = useRef<HTMLDivElement>(null);
  useEffect(() => {
    let live = true;
    api.library(slug).then(
      (entries) => live && setLoad({ state: 'loaded', entries }),
      () => live && setLoad({ state: 'error' }),
    );
    return () => {
      live = false;
    };
  }, [api, slug]);
  useEffect(() => {
    if (load.state !== 'loading') region.current?.focus();
  }, [load.state]);

  return (
    <>
      <main className="portal-page" id="main-content" style={brandStyle(config.branding)}>
        <Masthead view="library" kicker={text('library.kicker')} lede={text('library.intro')} />
        {load.state === 'loading' ? (
          <p role="status">{text('library.loading')}</p>
        ) : (
          <div ref={region} tabIndex={-1} className="portal-library" lang="en">
            {load.state === 'error' ? <Banner tone="over">{text('library.error')}</Banner> : null}
            {load.state === 'loaded' && load.entries.length === 0 ? (
              <div className="portal-card">
                <h2>{text('library.empty.heading')}</h2>
                <p>{text('library.empty.body')}</p>
              </div>
            ) : null}
            {load.state === 'loaded' && load.entries.length > 0 ? (
              <>
                <h2>{text('library.heading')}</h2>
                <ul className="portal-library-list">
                  {load.entries.map((e) => (
                    <li key={e.displayId} className="portal-card">
                      <h3 className="mono">{e.displayId}</h3>
                      {e.releasedAt ? (
                        <p>
                          {text('library.item.released')}{' '}
                          <span className="mono">{e.releasedAt.slice(0, 10)}</span>
                        </p>
                      ) : null}
                      {e.files.length > 0 ? (
                        <>
                          <p>{text('library.item.files')}</p>
                          <ul className="portal-files">
                            {e.files.map((f) => (
                              <li key={f.fileId}>
                                <a
                                  href={f.url}
                                  target="_blank"
                                  rel="noopener noreferrer"
                                  download={f.name}
                                >
                                  {f.name}
                                </a>
                              </li>
                            ))}
                          </ul>
                        </>
                      ) : (
                        <p>{text('library.item.noFiles')}</p>
                      )}
                    </li>
                  ))}
                </ul>
              </>
            ) : null}
          </div>
        )}
      </main>
      <PortalFooter />
    </>
  );
}
