/** English texts of the public portal: every key, and the fallback for the other languages. */
export const EN = {
  'lang.label': 'Language',
  'portal.nav.label': 'Portal sections',
  'portal.nav.submit': 'Submit a Request',
  'portal.nav.status': 'Check Request Status',
  'portal.nav.library': 'Library',
  'portal.footer.label': 'Site information',
  'portal.footer.poweredBy': 'Powered by Tavrimo',
  'portal.footer.accessibility':
    'This records request portal is built to meet WCAG 2.1 AA accessibility standards. If you have trouble using any part of it, contact the records office for help.',
  'portal.footer.privacy':
    'The information you provide is used only to process your records request.',
  'portal.contact.phone': 'Call the records office:',
  'portal.contact.email': 'Email the records office:',
  'portal.contact.website': 'Visit the records office website',
  'portal.contact.newTab': '(opens in a new tab)',
  'portal.unavailable.heading': 'This records-request portal is not available',
  'portal.unavailable.body':
    'We could not find a records-request portal for this web address. The link may be mistyped or out of date, or this portal may have been turned off. Please contact the agency directly to make your records request — do not rely on this page.',
  'portal.unavailable.loading': 'Loading the records-request portal…',
  'library.kicker': 'Public reading room',
  'library.intro':
    'Records this agency has already released in response to public records requests are published here for anyone to read and download.',
  'library.loading': 'Loading the reading room…',
  'library.heading': 'Released records',
  'library.empty.heading': 'No released records are published yet',
  'library.empty.body':
    'This agency has not published any released records to the reading room yet. Check back later, or submit a records request of your own.',
  'library.error': 'We could not load the reading room right now. Please try again shortly.',
  'library.item.released': 'Released',
  'library.item.files': 'Files',
  'library.item.noFiles': 'The files for this release are not available to download right now.',

  'portal.kicker': 'Public records request',
  'portal.intro.label': 'Welcome',
  'portal.deflection.label': 'Records we do not hold',
  'portal.beforeYouSubmit': 'Before you submit',
  'portal.rights.default':
    'You have the right to request records under the New York Freedom of Information Law (FOIL). The agency will respond within five business days of receipt, either granting access, denying it in writing with reasons, or acknowledging the request and giving a date by which it will respond.',
  'portal.deflection.default':
    'Before submitting, please check whether the records you want are already published or held by another agency — FOIL covers records this agency keeps, not records it does not maintain.',
  'portal.legend': 'Your request',
  'portal.requiredKey': 'Fields marked * are required.',
  'portal.name.label': 'Your name',
  'portal.email.label': 'Your email',
  'portal.email.hint': '(so we can reach you)',
  'portal.type.label': 'I am a…',
  'portal.records.label': 'What records are you requesting?',
  'portal.records.placeholder':
    'Describe the records as specifically as you can — dates, departments, subjects.',
  'portal.submit': 'Submit request',
  'portal.submitting': 'Submitting…',
  'portal.error.missingFields': 'Please enter your name and describe the records you want.',
  'portal.error.customMissing': 'Please fill in the required field(s):',
  'portal.error.captcha': 'Please complete the verification challenge.',
  'portal.error.submitFailed':
    'We could not submit your request right now. Please check the verification challenge and try again.',
  'portal.custom.choose': 'Choose…',
  'portal.checkStatus': 'Already submitted? Check the status of a request',
  'portal.botCheck.label': 'Verification',
  'confirm.heading': 'Request received',
  'confirm.sentTo': 'Your records request has been submitted to',
  'confirm.number': 'Your confirmation number is:',
  'confirm.keep': 'Please keep this number for your records.',
  'confirm.checkStatus': 'Check the status of this request',

  'reqtype.blank': 'Prefer not to say',
  'reqtype.citizen': 'Citizen',
  'reqtype.media': 'News media',
  'reqtype.attorney': 'Attorney',
  'reqtype.commercial': 'Commercial',
  'reqtype.other': 'Other',

  'status.kicker': 'Request status',
  'status.intro': 'Check the status of a records request you submitted.',
  'status.legend': 'Look up your request',
  'status.displayId.label': 'Confirmation number',
  'status.email.label': 'The email you used',
  'status.submit': 'Check status',
  'status.submitting': 'Looking up…',
  'status.error.missingFields':
    'Please enter both your confirmation number and the email you used.',
  'status.error.lookupFailed':
    'We could not look up your request right now. Please try again shortly.',
  'status.result.heading': 'Request',
  'status.result.statusTerm': 'Status',
  'status.result.initialDue': 'Initial response due',
  'status.result.substantiveDue': 'Substantive response due',
  'status.result.appealEnds': 'Appeal window ends',
  'status.result.datesNote':
    'Dates are the statutory deadlines for the agency to act; they are guidance, not a guarantee of the exact day a response will arrive.',
  'status.notFound.heading': 'We could not find that request',
  'status.notFound.body':
    'Nothing matched the confirmation number and email you entered. This usually just means there is a small typo — your request is most likely still on file. Here is what to check:',
  'status.notFound.checkEmail':
    'Open your confirmation email and copy the confirmation number from it exactly, including any letters and dashes (for example, REQ-2026-0001).',
  'status.notFound.exactMatch':
    'Enter the same email address you used when you filed the request, and make sure the confirmation number matches character for character.',
  'status.notFound.tryAgain': 'Then enter both again above and check the status once more.',
  'status.notFound.contactHeading': 'Still stuck?',
  'status.notFound.contactBody':
    'If you cannot find your confirmation email, or you filed without giving an email address, online lookup is not available for that request. Contact the records office that handles your request — they can look it up for you. Their phone number and email are on the confirmation message you received and on this agency’s website.',
  'status.notFound.submit': 'Submit a new records request',
  'status.release.heading': 'Your records',
  'status.release.body':
    'When the agency has finished and released records to you, you can download them here.',
  'status.release.button': 'Check for your records',
  'status.release.checking': 'Checking…',
  'status.release.ready.heading': 'Your records are ready',
  'status.release.ready.body':
    'The agency has released records for your request. Select each file to download it. These download links are valid for a few minutes — if one stops working, check for your records again to get fresh links.',
  'status.release.none':
    'There are no records available to download for this request yet. If the agency has told you records were released, double-check your confirmation number and email, or contact the agency directly.',
  'status.release.error': 'We could not prepare your records right now. Please try again shortly.',
  'release.external.label': 'External link',
  'release.external.note':
    'Opens a record kept in another system, in a new tab. It is a link the agency provided, not a file downloaded from here.',

  'reqstatus.intake': 'Received — being reviewed',
  'reqstatus.routed': 'In progress — assigned to the relevant department(s)',
  'reqstatus.assembling': 'In progress — gathering responsive records',
  'reqstatus.responded': 'Responded — the agency has issued its response',
  'reqstatus.closed': 'Closed',
  'reqstatus.withdrawn': 'Withdrawn',
  'reqstatus.deflected': 'Closed — these records are not held by this agency',
  'reqstatus.unknown': 'In progress',
} as const;

export type PortalKey = keyof typeof EN;
export type Catalog = Record<PortalKey, string>;
/** Keys shown in English in every language (the "not available" page and the reading room). */
export const ENGLISH_ONLY_PREFIXES = ['portal.unavailable.', 'library.'] as const;
export type TranslatedCatalog = Omit<
  Catalog,
  Extract<PortalKey, `portal.unavailable.${string}` | `library.${string}`>
>;
